/*
 * Writes a result file through a temporary file beside its target. The constructor resolves a
 * symlinked target, refuses a directory or read-only file, and creates the temporary file. Write
 * buffers the pieces. Commit flushes, restores the old permission bits, syncs, closes and renames
 * over the target. The destructor closes and unlinks the temporary file unless Commit got as far
 * as clearing tempPath_.
 */
#include "AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <random>

#include "extract/IoError.h"

namespace lanxi {
namespace {

constexpr std::size_t kBufferSize = 1 << 20;

// lstat looks at the path itself and realpath follows the whole chain. If realpath fails, the
// link's own path is kept, and the rename replaces the link.
std::string ResolveTarget(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char resolved[PATH_MAX];
        if (::realpath(path.c_str(), resolved) != nullptr) return resolved;
    }
    return path;
}

// Creates a file of a fresh name beside `target`; returns its descriptor.
int OpenTempBeside(const std::string& target, std::string& tempPath, const std::string& action) {
    // The directory keeps its slash, so "out/r.txt" yields candidates like "out/.r.txt.tmp123".
    const std::size_t slash = target.rfind('/');
    const std::string dir =
        slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string candidate =
            dir + "." + name + ".tmp" + std::to_string(random() % 1000000000ull);
        // O_EXCL never reuses an existing name. EEXIST tries another number, up to 100 tries, and
        // any other error throws at once.
        int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            tempPath = std::move(candidate);
            return fd;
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

AtomicFileWriter::AtomicFileWriter(const std::string& path, std::string action)
    : action_(std::move(action)), target_(ResolveTarget(path)) {
    struct stat existing {};
    targetExists_ = ::stat(target_.c_str(), &existing) == 0;
    if (targetExists_) {
        if (S_ISDIR(existing.st_mode)) ThrowIoError(action_, EISDIR);
        // Root may write anything; a file without write bits is still read-only to the user.
        if ((existing.st_mode & 0222) == 0 || ::access(target_.c_str(), W_OK) != 0) {
            throw IoError(action_ + "：已有同名的只读文件");
        }
        // Kept so that Commit's fchmod gives the new file the old permission bits.
        targetMode_ = existing.st_mode & 07777;
    }
    fd_ = OpenTempBeside(target_, tempPath_, action_);
}

AtomicFileWriter::~AtomicFileWriter() {
    if (fd_ >= 0) ::close(fd_);
    // tempPath_ is non-empty until a rename succeeds, so a failed or skipped Commit removes the
    // temporary file.
    if (!tempPath_.empty()) ::unlink(tempPath_.c_str());
}

void AtomicFileWriter::Flush() {
    WriteAll(fd_, std::string_view(buffer_.get(), buffered_), action_);
    buffered_ = 0;
}

void AtomicFileWriter::Write(std::string_view bytes) {
    // A piece of 1 MiB or more goes straight to the file after the buffer is flushed. The buffer
    // itself is allocated only on the first buffered piece.
    if (buffered_ + bytes.size() > kBufferSize) {
        if (buffered_ > 0) Flush();
        if (bytes.size() >= kBufferSize) {
            WriteAll(fd_, bytes, action_);
            return;
        }
    }
    if (!buffer_) buffer_.reset(new char[kBufferSize]);
    std::memcpy(buffer_.get() + buffered_, bytes.data(), bytes.size());
    buffered_ += bytes.size();
}

void AtomicFileWriter::Commit() {
    Flush();
    if (targetExists_ && ::fchmod(fd_, targetMode_) != 0) ThrowIoError(action_, errno);
    if (::fsync(fd_) != 0) ThrowIoError(action_, errno);
    // fd_ is reset before close so that the destructor never closes it a second time, even when
    // close fails.
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) ThrowIoError(action_, errno);
    if (::rename(tempPath_.c_str(), target_.c_str()) != 0) ThrowIoError(action_, errno);
    // Cleared so that the destructor does not unlink the file now in place.
    tempPath_.clear();
}

void WriteFileAtomically(const std::string& path, std::string_view bytes,
                         const std::string& action) {
    AtomicFileWriter writer(path, action);
    writer.Write(bytes);
    writer.Commit();
}

}  // namespace lanxi
