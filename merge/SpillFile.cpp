/*
 * Picks where a merge spills and implements the spill file. Append copies bytes into a 1 MiB
 * buffer and writes it out only when the buffer fills or Flush is called, while ReadAt reads with
 * pread at any offset and so sees only flushed bytes. size_ counts buffered bytes too, so callers
 * must Flush before reading back what they appended. Every failure throws MergeError naming the
 * spill folder.
 */
#include "SpillFile.h"

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "MergeError.h"
#include "base/AtomicFile.h"
#include "base/IoError.h"
#include "base/UnnamedFile.h"

namespace lanxi {
namespace {

constexpr std::size_t kBufferSize = 1 << 20;

// "a/b/c" gives "a/b", "/x" gives "/", and a bare "name" gives ".".
std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Counts the blocks free to unprivileged users times the fragment size. A failing statvfs counts
// as no room, so SpillFolder falls back to the temporary folder.
bool HasRoom(const std::string& folder, std::uint64_t bytes) {
    struct statvfs fs {};
    if (::statvfs(folder.c_str(), &fs) != 0) return false;
    return static_cast<std::uint64_t>(fs.f_bavail) * fs.f_frsize >= bytes;
}

}  // namespace

std::string SpillFolder(const std::string& output, std::uint64_t bytes) {
    const std::string beside = FolderOf(output);
    if (HasRoom(beside, bytes)) return beside;
    return TemporaryFolder();
}

SpillFile::SpillFile(const std::string& folder) : folder_(folder), buffer_(new char[kBufferSize]) {
    fd_.Reset(OpenUnnamedFile(folder));
    if (!fd_) Fail(kSpillFailed, errno);
}

void SpillFile::Fail(const char* action, int err) const {
    throw MergeError(folder_, std::string(action) + "：" + DescribeErrno(err));
}

void SpillFile::Append(std::string_view bytes) {
    while (!bytes.empty()) {
        // The buffer is written out only when full and before copying, so a buffer filled exactly
        // by the last piece stays until the next Append or Flush.
        if (buffered_ == kBufferSize) Flush();
        const std::size_t piece = std::min(bytes.size(), kBufferSize - buffered_);
        std::memcpy(buffer_.get() + buffered_, bytes.data(), piece);
        buffered_ += piece;
        // The size grows as bytes enter the buffer, not when they reach the file.
        size_ += piece;
        bytes.remove_prefix(piece);
    }
}

void SpillFile::Flush() {
    std::size_t done = 0;
    while (done < buffered_) {
        const ssize_t put = ::write(fd_.get(), buffer_.get() + done, buffered_ - done);
        if (put < 0) {
            if (errno == EINTR) continue;
            Fail(kSpillFailed, errno);
        }
        // A partial write goes on from where it stopped.
        done += static_cast<std::size_t>(put);
    }
    buffered_ = 0;
}

std::size_t SpillFile::ReadAt(std::uint64_t offset, char* into, std::size_t length) const {
    std::size_t done = 0;
    while (done < length) {
        const ssize_t got =
            ::pread(fd_.get(), into + done, length - done, static_cast<off_t>(offset + done));
        if (got < 0) {
            if (errno == EINTR) continue;
            Fail("无法读取临时文件", errno);
        }
        // End of file: the count returned is short.
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

}  // namespace lanxi
