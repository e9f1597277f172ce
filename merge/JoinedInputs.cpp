#include "JoinedInputs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include "extract/IoError.h"

namespace lanxi {
namespace {

constexpr std::size_t kReadPiece = 1 << 20;

struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

// The sum of the inputs' sizes, so that the joined text is allocated once.
std::size_t ExpectedSize(const std::vector<std::string>& paths) {
    std::size_t total = 0;
    for (const std::string& path : paths) {
        struct stat st {};
        if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
            total += static_cast<std::size_t>(st.st_size);
        }
    }
    return total;
}

}  // namespace

JoinedInputs::JoinedInputs(const std::vector<std::string>& paths) {
    // One byte more, so that the read that finds the end needs no growth.
    Reserve(ExpectedSize(paths) + 1);
    bool textEnded = false;
    for (const std::string& path : paths) {
        try {
            Descriptor input;
            input.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
            if (input.fd < 0) ThrowIoError("无法打开文件", errno);
            ::posix_fadvise(input.fd, 0, 0, POSIX_FADV_SEQUENTIAL);
            Append(input.fd, textEnded);
        } catch (const IoError& error) {
            failure_ = FailedInput{path, error.what()};
            return;
        }
    }
}

void JoinedInputs::Reserve(std::size_t wanted) {
    if (wanted <= capacity_) return;
    void* grown = std::realloc(bytes_.get(), wanted);
    if (grown == nullptr) throw std::bad_alloc();
    (void)bytes_.release();
    bytes_.reset(static_cast<char*>(grown));
    capacity_ = wanted;
}

void JoinedInputs::Append(int fd, bool& textEnded) {
    std::unique_ptr<char[]> discard;
    for (;;) {
        char* into;
        if (textEnded) {
            if (!discard) discard.reset(new char[kReadPiece]);
            into = discard.get();
        } else {
            if (capacity_ == size_) Reserve(capacity_ + capacity_ / 2 + kReadPiece);
            into = bytes_.get() + size_;
        }
        const std::size_t room = textEnded ? kReadPiece : std::min(kReadPiece, capacity_ - size_);
        const ssize_t got = ::read(fd, into, room);
        if (got < 0) {
            if (errno == EINTR) continue;
            ThrowIoError("读取文件失败", errno);
        }
        if (got == 0) return;
        if (textEnded) continue;
        const auto length = static_cast<std::size_t>(got);
        if (const void* zero = std::memchr(into, 0, length)) {
            size_ += static_cast<std::size_t>(static_cast<const char*>(zero) - into);
            textEnded = true;
        } else {
            size_ += length;
        }
    }
}

}  // namespace lanxi
