#include "LineBlockReader.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "ByteSearch.h"
#include "IoError.h"

namespace lanxi {
LineBlockReader::LineBlockReader(int fd, std::size_t blockSize, ZeroByte zeroByte)
    : fd_(fd), buffer_(new char[blockSize]), capacity_(blockSize), zeroByte_(zeroByte) {}

void LineBlockReader::Grow() {
    std::size_t bigger = capacity_ * 2;
    std::unique_ptr<char[]> fresh(new char[bigger]);
    std::memcpy(fresh.get(), buffer_.get(), filled_);
    buffer_ = std::move(fresh);
    capacity_ = bigger;
}

std::span<char> LineBlockReader::Next() {
    char* buf = buffer_.get();
    if (handedOut_ > 0) {
        std::memmove(buf, buf + handedOut_, filled_ - handedOut_);
        filled_ -= handedOut_;
        handedOut_ = 0;
        searched_ = 0;
    }
    while (!done_) {
        if (filled_ == capacity_) {
            Grow();
            buf = buffer_.get();
        }
        ssize_t got = ::read(fd_, buf + filled_, capacity_ - filled_);
        if (got < 0) {
            if (errno == EINTR) continue;
            ThrowIoError("读取文件失败", errno);
        }
        if (got == 0) {
            done_ = true;
            break;
        }
        const std::size_t fresh = filled_;
        filled_ += static_cast<std::size_t>(got);
        const void* zero = zeroByte_ == ZeroByte::EndsText
                               ? std::memchr(buf + fresh, 0, static_cast<std::size_t>(got))
                               : nullptr;
        if (zero != nullptr) {
            filled_ = static_cast<std::size_t>(static_cast<const char*>(zero) - buf);
            done_ = true;
            break;
        }
        std::size_t lineStart = LineStartBefore(buf, searched_, filled_);
        if (lineStart > searched_) {
            handedOut_ = lineStart;
            return {buf, handedOut_};
        }
        searched_ = filled_;
    }
    // The end: whatever is held is the file's last line(s).
    handedOut_ = filled_;
    return {buf, filled_};
}

}  // namespace lanxi
