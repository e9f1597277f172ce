/*
 * Lists one directory into memory and opens directories whose paths are too long for a single
 * call. ReadAndClose wraps the descriptor in a DIR stream and reads every entry. It sorts each
 * entry as directory, other or vanished, calling fstatat only when the listing's own type is a
 * link or unknown. Each name is appended to one shared byte string, and each Entry records its
 * offset and length there. OpenDirectory falls back to walking the path in chunks of whole
 * components relative to the previous directory.
 */
#include "DirectoryListing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

namespace lanxi {
namespace {

// O_DIRECTORY makes opening a non-directory fail instead of succeeding, and O_CLOEXEC keeps the
// descriptor out of any child process.
constexpr int kOpenFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

enum class Kind { Directory, Other, Gone };

// Only for entries whose type the listing does not give, and for links,
// whose target decides.
Kind KindByStat(int dirFd, const char* name, unsigned char listedType) {
    struct stat st {};
    // Flag 0 follows links, so a link to a directory counts as a directory.
    if (::fstatat(dirFd, name, &st, 0) == 0)
        return S_ISDIR(st.st_mode) ? Kind::Directory : Kind::Other;
    if (listedType == DT_LNK) return Kind::Other;  // a broken link
    // Following failed on an entry of unknown type; if the entry itself can still be looked at
    // without following, it is kept as a file, otherwise it vanished.
    if (::fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) == 0) return Kind::Other;
    return Kind::Gone;
}

Kind KindOf(int dirFd, const dirent& entry) {
    switch (entry.d_type) {
        case DT_DIR:
            return Kind::Directory;
        case DT_LNK:
        case DT_UNKNOWN:
            return KindByStat(dirFd, entry.d_name, entry.d_type);
        default:
            return Kind::Other;
    }
}

bool IsDotOrDotDot(const char* name) {
    // name[2] is read only when name[1] is '.', so the test never reads past the terminator.
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

}  // namespace

int DirectoryListing::ReadAndClose(int fd) {
    // On success the DIR owns fd and closedir releases it; on failure fd is still ours and must be
    // closed here.
    DIR* dir = ::fdopendir(fd);
    if (dir == nullptr) {
        const int error = errno;
        ::close(fd);
        return error;
    }
    const int dirFd = ::dirfd(dir);
    int error = 0;
    for (;;) {
        // readdir returns null both at the end and on error, and only errno tells them apart: it
        // stays 0 at the end, so error is 0.
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (entry == nullptr) {
            error = errno;
            break;
        }
        const char* name = entry->d_name;
        if (IsDotOrDotDot(name)) continue;
        const Kind kind = KindOf(dirFd, *entry);
        if (kind == Kind::Gone) continue;
        const bool isDirectory = kind == Kind::Directory;
        // Checked after KindOf, so a link named ".x" that leads to a directory is also skipped;
        // hidden files are kept.
        if (isDirectory && name[0] == '.') continue;
        const std::size_t length = std::strlen(name);
        // The offset is taken before the append, so it points at where this name's bytes begin in
        // names_.
        entries_.push_back(Entry{static_cast<std::uint32_t>(names_.size()),
                                 static_cast<std::uint32_t>(length), isDirectory});
        names_.append(name, length);
    }
    ::closedir(dir);
    return error;
}

int OpenDirectory(const std::string& path) {
    if (path.size() < PATH_MAX) return ::open(path.c_str(), kOpenFlags);

    // Too long for one call: open a run of whole components that fits, then
    // the next run relative to it, and so on.
    std::size_t pos = 0;
    // A relative path starts from the current directory, and an absolute one from an opened "/".
    int at = AT_FDCWD;
    if (path[0] == '/') {
        at = ::open("/", kOpenFlags);
        if (at < 0) return -1;
    }
    while (pos < path.size()) {
        while (pos < path.size() && path[pos] == '/') ++pos;
        if (pos == path.size()) break;
        std::size_t end = path.size();
        if (end - pos >= PATH_MAX) {
            // Searching back from pos+PATH_MAX-1 finds the last "/" that keeps the piece under
            // PATH_MAX bytes; with pos 1 and the slash at 4000, the piece is 3999 bytes.
            end = path.rfind('/', pos + PATH_MAX - 1);
            // No "/" in reach means one component is itself PATH_MAX bytes or longer and cannot be
            // split.
            if (end == std::string::npos || end <= pos) {
                if (at != AT_FDCWD) ::close(at);
                errno = ENAMETOOLONG;
                return -1;
            }
        }
        const std::string piece = path.substr(pos, end - pos);
        const int next = ::openat(at, piece.c_str(), kOpenFlags);
        // close may change errno, so the open's error is saved first.
        const int saved = errno;
        if (at != AT_FDCWD) ::close(at);
        if (next < 0) {
            errno = saved;
            return -1;
        }
        at = next;
        pos = end;
    }
    // If no component was opened, the current directory is opened, so the caller always gets a
    // descriptor of its own.
    return at == AT_FDCWD ? ::open(".", kOpenFlags) : at;
}

}  // namespace lanxi
