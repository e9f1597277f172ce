#include "InputFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "IoError.h"

namespace lanxi {
namespace {

constexpr off_t kLargeFile = 1 << 20;

[[noreturn]] void ThrowNotRegular(mode_t mode) {
    throw IoError(std::string(kOpenFailed) + "：" + NotRegularFileReason(mode));
}

}  // namespace

std::string NotRegularFileReason(mode_t mode) {
    if (S_ISREG(mode)) return {};
    if (S_ISDIR(mode)) return DescribeErrno(EISDIR);
    if (S_ISFIFO(mode)) return "是命名管道，不是普通文件";
    if (S_ISSOCK(mode)) return "是套接字，不是普通文件";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "是设备，不是普通文件";
    return "不是普通文件";
}

InputFile::InputFile(const std::string& path) {
    fd_.Reset(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (!fd_) {
        const int err = errno;
        // A socket cannot be opened at all (ENXIO); say what it is.
        struct stat st {};
        if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) ThrowNotRegular(st.st_mode);
        ThrowIoError(kOpenFailed, err);
    }
    if (::fstat(fd_.get(), &stat_) != 0) ThrowIoError(kOpenFailed, errno);
    if (!S_ISREG(stat_.st_mode)) ThrowNotRegular(stat_.st_mode);
    // O_NONBLOCK stays: it changes nothing for a regular file, and clearing it
    // would cost two calls per file in a folder of thousands. Read-ahead
    // matters only for a file larger than one read.
    if (stat_.st_size > kLargeFile) ::posix_fadvise(fd_.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
}

InputFile InputFile::Open(const std::string& path, InputOrigin origin) {
    if (origin == InputOrigin::Found) return InputFile(path);
    if (path == "-") return StandardInput();
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !(S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode))) {
        return InputFile(path);
    }
    InputFile input;
    for (;;) {
        input.fd_.Reset(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
        if (input.fd_ || errno != EINTR) break;
    }
    if (!input.fd_) ThrowIoError(kOpenFailed, errno);
    if (::fstat(input.fd_.get(), &input.stat_) != 0) ThrowIoError(kOpenFailed, errno);
    // Swapped for something else between the two looks: take it as found.
    if (!S_ISFIFO(input.stat_.st_mode) && !S_ISCHR(input.stat_.st_mode)) return InputFile(path);
    return input;
}

InputFile InputFile::StandardInput() {
    InputFile input;
    input.fd_.Reset(::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0));
    if (!input.fd_) ThrowIoError(kOpenFailed, errno);
    if (::fstat(input.fd_.get(), &input.stat_) != 0) ThrowIoError(kOpenFailed, errno);
    if (S_ISDIR(input.stat_.st_mode)) ThrowIoError(kOpenFailed, EISDIR);
    return input;
}

InputFile InputFile::Adopt(UniqueFd fd) {
    InputFile input;
    input.fd_ = std::move(fd);
    if (::fstat(input.fd_.get(), &input.stat_) != 0) ThrowIoError(kOpenFailed, errno);
    return input;
}

}  // namespace lanxi
