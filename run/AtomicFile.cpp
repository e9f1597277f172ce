#include "AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <random>

#include "extract/IoError.h"

namespace lanxi {
namespace {

struct TempFile {
    std::string path;
    int fd = -1;
    ~TempFile() {
        if (fd >= 0) ::close(fd);
        if (!path.empty()) ::unlink(path.c_str());
    }
};

std::string ResolveTarget(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char resolved[PATH_MAX];
        if (::realpath(path.c_str(), resolved) != nullptr) return resolved;
    }
    return path;
}

void OpenTempBeside(const std::string& target, TempFile& temp, const std::string& action) {
    const std::size_t slash = target.rfind('/');
    const std::string dir =
        slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string candidate =
            dir + "." + name + ".tmp" + std::to_string(random() % 1000000000ull);
        int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            temp.fd = fd;
            temp.path = std::move(candidate);
            return;
        }
        if (errno != EEXIST) ThrowIoError(action, errno);
    }
    ThrowIoError(action, EEXIST);
}

void WriteAll(int fd, std::string_view bytes, const std::string& action) {
    while (!bytes.empty()) {
        ssize_t put = ::write(fd, bytes.data(), bytes.size());
        if (put < 0) {
            if (errno == EINTR) continue;
            ThrowIoError(action, errno);
        }
        bytes.remove_prefix(static_cast<std::size_t>(put));
    }
}

}  // namespace

bool DirectoryExists(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void WriteFileAtomically(const std::string& path, std::string_view bytes,
                         const std::string& action) {
    const std::string target = ResolveTarget(path);
    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (exists) {
        if (S_ISDIR(existing.st_mode)) ThrowIoError(action, EISDIR);
        // Root may write anything; a file without write bits is still read-only to the user.
        if ((existing.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0) {
            throw IoError(action + "：已有同名的只读文件");
        }
    }
    TempFile temp;
    OpenTempBeside(target, temp, action);
    WriteAll(temp.fd, bytes, action);
    if (exists && ::fchmod(temp.fd, existing.st_mode & 07777) != 0) ThrowIoError(action, errno);
    if (::fsync(temp.fd) != 0) ThrowIoError(action, errno);
    const int fd = temp.fd;
    temp.fd = -1;
    if (::close(fd) != 0) ThrowIoError(action, errno);
    if (::rename(temp.path.c_str(), target.c_str()) != 0) ThrowIoError(action, errno);
    temp.path.clear();
}

}  // namespace lanxi
