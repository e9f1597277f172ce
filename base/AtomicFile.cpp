#include "AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <random>
#include <stdexcept>
#include <utility>
#include <vector>

#include "IoError.h"
#include "TempFiles.h"
#include "Trash.h"

namespace lanxi {
namespace {

constexpr std::size_t kBufferSize = 1 << 20;
constexpr int kTempNameLetters = 6;

constexpr int kMaxLinkHops = 40;

// The file at the end of the chain of links that starts at `path`; a
// relative link is read from its own folder. Unlike realpath, a dangling
// link leads to the file it names, which is then made there.
std::string ResolveTarget(std::string path, const std::string& action) {
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        std::string link(PATH_MAX, '\0');
        const ssize_t size = ::readlink(path.c_str(), link.data(), link.size());
        if (size < 0) ThrowIoError(action, errno);
        link.resize(static_cast<std::size_t>(size));
        if (link.empty() || link.front() == '/') {
            path = std::move(link);
            continue;
        }
        const std::size_t slash = path.rfind('/');
        path = slash == std::string::npos ? link : path.substr(0, slash + 1) + link;
    }
    ThrowIoError(action, ELOOP);
}

// A mode the file system cannot keep (vfat, some FUSE file systems) is no
// reason to lose the result.
void KeepMode(int fd, unsigned mode, const std::string& action) {
    if (::fchmod(fd, mode) == 0) return;
    if (errno == EPERM || errno == ENOSYS || errno == EOPNOTSUPP || errno == ENOTSUP) return;
    ThrowIoError(action, errno);
}

// A file system without extended attributes keeps no mark; the file is
// then treated as the user's the next time, which costs a trip to the
// trash and loses nothing.
void Mark(int fd, ExistingFile existing) {
    if (existing != ExistingFile::TrashUnlessOurs) return;
    static constexpr char kValue[] = "1";
    ::fsetxattr(fd, kResultMark, kValue, sizeof kValue - 1, 0);
}

// Just before a new file takes `name` in `folder`: a regular file there
// without the mark is the user's and goes to the trash. True when one did.
bool TrashUnlessOurs(const Folder& folder, const std::string& name, ExistingFile existing,
                     const std::string& action) {
    if (existing != ExistingFile::TrashUnlessOurs) return false;
    struct stat st {};
    if (::fstatat(folder.fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) {
        return false;
    }
    std::string path = folder.path;
    if (path.back() != '/') path.push_back('/');
    path += name;
    if (CarriesResultMark(path)) return false;
    try {
        Trash::Put(path);
    } catch (const IoError& error) {
        throw IoError(action + "：" + error.what());
    }
    return true;
}

std::string RandomTempName() {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937_64 random{std::random_device{}()};
    std::string name = kTempFilePrefix;
    for (int i = 0; i < kTempNameLetters; ++i) name.push_back(kLetters[random() % 36]);
    return name;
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

std::atomic<bool> useUnnamed{true};
std::atomic<std::size_t> heldDescriptors{0};

// Naming an unnamed file goes through /proc/self/fd (linkat with
// AT_EMPTY_PATH would need a privilege); without /proc it cannot be named.
bool UnnamedFilesPossible() {
    static const bool procMounted = ::access("/proc/self/fd", X_OK) == 0;
    return procMounted && useUnnamed.load(std::memory_order_relaxed);
}

// Runs `create(name)` (which returns -1 with errno on failure) for random
// temporary names in `folder` until one is free, tracking the name for the
// signal handlers. A signal between creating the file and tracking it would
// leave it behind; one before creating it, with a name already taken by
// another file, would remove that file: signals wait meanwhile.
template <class Create>
std::pair<int, std::string> CreateTracked(const Folder& folder, const std::string& action,
                                          int& slot, Create create) {
    sigset_t all, previous;
    sigfillset(&all);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string candidate = RandomTempName();
        ::pthread_sigmask(SIG_BLOCK, &all, &previous);
        const int result = create(candidate);
        const int err = errno;
        if (result >= 0) slot = TrackTempFile(folder.fd, candidate.c_str());
        ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
        if (result >= 0) return {result, std::move(candidate)};
        if (err != EEXIST) ThrowIoError(action, err);
    }
    ThrowIoError(action, EEXIST);
}

// Gives the unnamed file `fd` the name `name` in `folder`. When a file took
// that name meanwhile, it is replaced, as a named temporary file would have.
void NameUnnamed(int fd, const Folder& folder, const std::string& name, const std::string& action) {
    char proc[40];
    std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
    if (::linkat(AT_FDCWD, proc, folder.fd, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return;
    if (errno != EEXIST) ThrowIoError(action, errno);
    int slot = -1;
    const std::string temp =
        CreateTracked(folder, action, slot, [&](const std::string& candidate) {
            return ::linkat(AT_FDCWD, proc, folder.fd, candidate.c_str(), AT_SYMLINK_FOLLOW);
        }).second;
    const int renamed = ::renameat(folder.fd, temp.c_str(), folder.fd, name.c_str());
    const int err = errno;
    if (renamed != 0) ::unlinkat(folder.fd, temp.c_str(), 0);
    ForgetTempFile(slot);
    if (renamed != 0) ThrowIoError(action, err);
}

// The folders opened last, kept open: a run puts thousands of results in one
// folder, and opening it for each would cost a call and a descriptor each.
// A cached folder is used again only while its path still leads to it.
FolderRef OpenFolder(const std::string& path, const std::string& action) {
    static std::mutex mutex;
    static std::vector<std::pair<std::string, FolderRef>> recent;
    constexpr std::size_t kRecent = 4;
    struct stat now {};
    const bool reachable = ::stat(path.c_str(), &now) == 0;
    {
        std::lock_guard lock(mutex);
        for (const auto& [cachedPath, folder] : recent) {
            if (reachable && cachedPath == path && folder->device == now.st_dev &&
                folder->inode == now.st_ino) {
                return folder;
            }
        }
    }
    auto folder = std::make_shared<Folder>();
    folder->fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder->fd < 0) ThrowIoError(action, errno);
    struct stat st {};
    if (::fstat(folder->fd, &st) != 0) ThrowIoError(action, errno);
    folder->device = st.st_dev;
    folder->inode = st.st_ino;
    folder->path = path;
    std::lock_guard lock(mutex);
    std::erase_if(recent, [&path](const auto& entry) { return entry.first == path; });
    if (recent.size() == kRecent) recent.erase(recent.begin());
    recent.emplace_back(path, folder);
    return folder;
}

}  // namespace

Folder::~Folder() {
    if (fd >= 0) ::close(fd);
}

bool CarriesResultMark(const std::string& path) {
    char value[8];
    return ::getxattr(path.c_str(), kResultMark, value, sizeof value) > 0;
}

FileIdentity FileForTrashAt(const std::string& path) {
    std::string target;
    try {
        target = ResolveTarget(path, kResultWriteFailed);
    } catch (const IoError&) {
        return {};
    }
    struct stat st {};
    if (::lstat(target.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || CarriesResultMark(target)) {
        return {};
    }
    return FileIdentity{st.st_dev, st.st_ino, true};
}

AtomicFileWriter::AtomicFileWriter(const std::string& path, std::string action,
                                   ExistingFile existing)
    : action_(std::move(action)), existing_(existing) {
    struct stat reached {};
    if (::stat(path.c_str(), &reached) == 0 && !S_ISREG(reached.st_mode) &&
        !S_ISDIR(reached.st_mode)) {
        if (S_ISBLK(reached.st_mode)) throw IoError(action_ + "：是块设备，不写入");
        if (S_ISSOCK(reached.st_mode)) throw IoError(action_ + "：是套接字，无法写入");
        // Through the path as given: a link of /proc (/dev/stdout) leads to a
        // pipe that no path names.
        if (::access(path.c_str(), W_OK) != 0) ThrowIoError(action_, errno);
        inPlacePath_ = path;
        inPlace_ = true;
        return;
    }
    const std::string target = ResolveTarget(path, action_);
    const std::size_t slash = target.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    targetName_ = slash == std::string::npos ? target : target.substr(slash + 1);
    if (targetName_.empty()) ThrowIoError(action_, EISDIR);

    folder_ = OpenFolder(dir, action_);
    const int dirFd = folder_->fd;
    struct stat old {};
    targetExists_ = ::fstatat(dirFd, targetName_.c_str(), &old, 0) == 0;
    if (targetExists_) {
        if (S_ISDIR(old.st_mode)) ThrowIoError(action_, EISDIR);
        // Root may write anything; a file without write bits is still read-only to the user.
        if ((old.st_mode & 0222) == 0 || ::faccessat(dirFd, targetName_.c_str(), W_OK, 0) != 0) {
            throw IoError(action_ + "：已有同名的只读文件");
        }
        targetMode_ = old.st_mode & 07777;
    }
    // The temporary file comes later; a folder it could not be made in must fail now.
    if (::faccessat(dirFd, ".", W_OK | X_OK, 0) != 0) ThrowIoError(action_, errno);
}

AtomicFileWriter::~AtomicFileWriter() {
    RemoveTemp();
}

void AtomicFileWriter::RemoveTemp() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    unnamed_ = false;
    if (!tempName_.empty()) ::unlinkat(folder_->fd, tempName_.c_str(), 0);
    ForgetTempFile(tempSlot_);
    tempSlot_ = -1;
    tempName_.clear();
}

void AtomicFileWriter::CreateTemp() {
    if (inPlace_) {
        // A FIFO waits here for its reader, as it would for any writer.
        fd_ = ::open(inPlacePath_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (fd_ < 0) ThrowIoError(action_, errno);
        return;
    }
    // An existing target keeps its mode through fchmod, and is replaced by
    // rename: a named file serves it as well.
    if (!targetExists_ && UnnamedFilesPossible() &&
        !folder_->noUnnamedFiles.load(std::memory_order_relaxed)) {
        const int fd = ::openat(folder_->fd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (fd >= 0) {
            fd_ = fd;
            unnamed_ = true;
            return;
        }
        // Other failures (no room, no permission) are the named file's to report.
        if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL || errno == ENOENT) {
            folder_->noUnnamedFiles.store(true, std::memory_order_relaxed);
        }
    }
    auto [fd, name] =
        CreateTracked(*folder_, action_, tempSlot_, [this](const std::string& candidate) {
            return ::openat(folder_->fd, candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                            0666);
        });
    fd_ = fd;
    tempName_ = std::move(name);
}

void AtomicFileWriter::Flush() {
    if (fd_ < 0) CreateTemp();
    WriteAll(fd_, std::string_view(buffer_.get(), buffered_), action_);
    written_ += buffered_;
    buffered_ = 0;
}

void AtomicFileWriter::Write(std::string_view bytes) {
    if (buffered_ + bytes.size() > kBufferSize) {
        if (buffered_ > 0) Flush();
        if (bytes.size() >= kBufferSize) {
            if (fd_ < 0) CreateTemp();
            WriteAll(fd_, bytes, action_);
            written_ += bytes.size();
            return;
        }
    }
    if (!buffer_) buffer_.reset(new char[kBufferSize]);
    std::memcpy(buffer_.get() + buffered_, bytes.data(), bytes.size());
    buffered_ += bytes.size();
}

void AtomicFileWriter::Commit() {
    Flush();
    if (inPlace_) {
        if (::close(std::exchange(fd_, -1)) != 0) ThrowIoError(action_, errno);
        return;
    }
    Mark(fd_, existing_);
    if (targetExists_) KeepMode(fd_, targetMode_, action_);
    if (::fsync(fd_) != 0) ThrowIoError(action_, errno);
    movedToTrash_ = TrashUnlessOurs(*folder_, targetName_, existing_, action_);
    if (unnamed_) {
        // Named while open: closed first, the file would be gone.
        NameUnnamed(fd_, *folder_, targetName_, action_);
        unnamed_ = false;
    }
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) ThrowIoError(action_, errno);
    if (!tempName_.empty() &&
        ::renameat(folder_->fd, tempName_.c_str(), folder_->fd, targetName_.c_str()) != 0) {
        ThrowIoError(action_, errno);
    }
    tempName_.clear();
    ForgetTempFile(tempSlot_);
    tempSlot_ = -1;
    // The rename is in place only once the folder is on disk; a folder that
    // cannot be flushed (some network file systems) still holds the result.
    ::fsync(folder_->fd);
}

PendingFile AtomicFileWriter::Finish() {
    if (inPlace_) throw std::logic_error("a file written in place has nothing to finish");
    Flush();
    Mark(fd_, existing_);
    if (targetExists_) KeepMode(fd_, targetMode_, action_);
    PendingFile pending;
    if (unnamed_) {
        pending.fd_ = std::exchange(fd_, -1);
        heldDescriptors.fetch_add(1, std::memory_order_relaxed);
        unnamed_ = false;
    } else {
        const int fd = std::exchange(fd_, -1);
        if (::close(fd) != 0) ThrowIoError(action_, errno);
    }
    pending.action_ = action_;
    pending.existing_ = existing_;
    pending.targetName_ = targetName_;
    pending.tempName_ = std::move(tempName_);
    pending.folder_ = folder_;
    pending.tempSlot_ = tempSlot_;
    pending.size_ = written_;
    tempName_.clear();
    tempSlot_ = -1;
    return pending;
}

PendingFile::PendingFile(PendingFile&& other) noexcept {
    *this = std::move(other);
}

PendingFile& PendingFile::operator=(PendingFile&& other) noexcept {
    if (this != &other) {
        Reset();
        action_ = std::move(other.action_);
        existing_ = other.existing_;
        targetName_ = std::move(other.targetName_);
        tempName_ = std::move(other.tempName_);
        folder_ = std::move(other.folder_);
        tempSlot_ = std::exchange(other.tempSlot_, -1);
        fd_ = std::exchange(other.fd_, -1);
        size_ = other.size_;
        other.tempName_.clear();
    }
    return *this;
}

PendingFile::~PendingFile() {
    Reset();
}

void PendingFile::CloseDescriptor() {
    ::close(std::exchange(fd_, -1));
    heldDescriptors.fetch_sub(1, std::memory_order_relaxed);
}

std::size_t PendingFile::HeldDescriptors() {
    return heldDescriptors.load(std::memory_order_relaxed);
}

void PendingFile::LetGoOfDescriptor() {
    if (fd_ < 0) return;
    char proc[40];
    std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd_);
    tempName_ =
        CreateTracked(*folder_, action_, tempSlot_, [&](const std::string& candidate) {
            return ::linkat(AT_FDCWD, proc, folder_->fd, candidate.c_str(), AT_SYMLINK_FOLLOW);
        }).second;
    CloseDescriptor();
}

void PendingFile::Reset() {
    // An unnamed file is gone with its last descriptor.
    if (fd_ >= 0) CloseDescriptor();
    if (!tempName_.empty()) ::unlinkat(folder_->fd, tempName_.c_str(), 0);
    tempName_.clear();
    ForgetTempFile(tempSlot_);
    tempSlot_ = -1;
    folder_.reset();
}

void PendingFile::FlushData() {
    if (fd_ >= 0) {
        if (::fdatasync(fd_) != 0) ThrowIoError(action_, errno);
        return;
    }
    const int fd = ::openat(folder_->fd, tempName_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) ThrowIoError(action_, errno);
    const int flushed = ::fdatasync(fd);
    const int err = errno;
    ::close(fd);
    if (flushed != 0) ThrowIoError(action_, err);
}

bool PendingFile::Rename() {
    const bool trashed = TrashUnlessOurs(*folder_, targetName_, existing_, action_);
    if (fd_ >= 0) {
        NameUnnamed(fd_, *folder_, targetName_, action_);
        CloseDescriptor();
        return trashed;
    }
    if (::renameat(folder_->fd, tempName_.c_str(), folder_->fd, targetName_.c_str()) != 0) {
        ThrowIoError(action_, errno);
    }
    tempName_.clear();
    ForgetTempFile(tempSlot_);
    tempSlot_ = -1;
    return trashed;
}

void UseUnnamedTempFiles(bool use) {
    useUnnamed.store(use, std::memory_order_relaxed);
}

void WriteFileAtomically(const std::string& path, std::string_view bytes, const std::string& action,
                         ExistingFile existing) {
    AtomicFileWriter writer(path, action, existing);
    writer.Write(bytes);
    writer.Commit();
}

}  // namespace lanxi
