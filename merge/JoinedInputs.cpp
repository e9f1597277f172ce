#include "JoinedInputs.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include "extract/InputFile.h"
#include "extract/IoError.h"

namespace lanxi {
namespace {

constexpr std::size_t kReadPiece = 1 << 20;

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
    for (std::size_t i = 0; i < paths.size(); ++i) {
        try {
            const InputFile input(paths[i]);
            if (endedBy_) continue;
            if (Append(input.fd())) endedBy_ = i;
            ++wholeInputs_;
        } catch (const IoError& error) {
            failure_ = FailedInput{i, paths[i], error.what()};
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

bool JoinedInputs::Append(int fd) {
    for (;;) {
        if (capacity_ == size_) Reserve(capacity_ + capacity_ / 2 + kReadPiece);
        char* into = bytes_.get() + size_;
        const ssize_t got = ::read(fd, into, std::min(kReadPiece, capacity_ - size_));
        if (got < 0) {
            if (errno == EINTR) continue;
            ThrowIoError("读取文件失败", errno);
        }
        if (got == 0) return false;
        const auto length = static_cast<std::size_t>(got);
        if (const void* zero = std::memchr(into, 0, length)) {
            size_ += static_cast<std::size_t>(static_cast<const char*>(zero) - into);
            return true;
        }
        size_ += length;
    }
}

}  // namespace lanxi
