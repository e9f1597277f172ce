#include "Trash.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string_view>

#include "IoError.h"

namespace lanxi {
namespace {

constexpr const char* kCannotTrash = "原有文件无法移到回收站";
constexpr std::size_t kNameMax = 255;
constexpr std::string_view kInfoSuffix = ".trashinfo";

[[noreturn]] void Fail(int err) {
    ThrowIoError(kCannotTrash, err);
}

std::string Parent(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string Join(const std::string& dir, std::string_view name) {
    std::string joined = dir;
    if (joined.empty() || joined.back() != '/') joined.push_back('/');
    joined.append(name);
    return joined;
}

// The device a path is on, or would be on once made: that of its nearest
// existing ancestor.
dev_t DeviceOf(std::string path) {
    struct stat st {};
    while (::stat(path.c_str(), &st) != 0) {
        if (path == "/" || path == ".") return st.st_dev;
        path = Parent(path);
    }
    return st.st_dev;
}

std::string DataHome() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg != nullptr && xdg[0] == '/') return xdg;
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/') {
        const passwd* user = ::getpwuid(::getuid());
        home = user != nullptr ? user->pw_dir : nullptr;
    }
    if (home == nullptr) Fail(ENOENT);
    return std::string(home) + "/.local/share";
}

// A folder of ours at `path`, made when missing: never a link, which could
// lead the trash elsewhere.
bool Folder(const std::string& path, mode_t mode) {
    if (::mkdir(path.c_str(), mode) != 0 && errno != EEXIST) return false;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return false;
    if (!S_ISDIR(st.st_mode)) {
        errno = ENOTDIR;
        return false;
    }
    return true;
}

void Folders(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return;
    const std::string parent = Parent(path);
    if (parent != path) Folders(parent);
    if (!Folder(path, 0700)) Fail(errno);
}

// The folder the file system of `dir` (a real path) is mounted on.
std::string TopDir(std::string dir, dev_t device) {
    while (dir != "/") {
        const std::string parent = Parent(dir);
        struct stat st {};
        if (::stat(parent.c_str(), &st) != 0 || st.st_dev != device) break;
        dir = parent;
    }
    return dir;
}

std::string VolumeTrash(const std::string& topDir) {
    const std::string uid = std::to_string(::getuid());
    const std::string shared = Join(topDir, ".Trash");
    struct stat st {};
    if (::lstat(shared.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX) != 0) {
        const std::string own = Join(shared, uid);
        if (Folder(own, 0700)) return own;
    }
    const std::string own = Join(topDir, ".Trash-" + uid);
    if (!Folder(own, 0700)) Fail(errno);
    if (::lstat(own.c_str(), &st) != 0) Fail(errno);
    if (st.st_uid != ::getuid()) Fail(EACCES);
    return own;
}

std::string UrlEscaped(std::string_view path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string escaped;
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                           (byte >= '0' && byte <= '9') || c == '-' || c == '_' || c == '.' ||
                           c == '~' || c == '/';
        if (plain) {
            escaped.push_back(c);
        } else {
            escaped.push_back('%');
            escaped.push_back(kHex[byte >> 4]);
            escaped.push_back(kHex[byte & 15]);
        }
    }
    return escaped;
}

std::string Now() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return text;
}

// The name in the trash for attempt `n` (from 1): the file's own name, then
// with ".n" before its extension; short enough for its .trashinfo's name.
std::string TrashName(std::string_view name, int n) {
    std::string_view stem = name;
    std::string_view extension;
    if (const std::size_t dot = name.rfind('.'); dot != std::string_view::npos && dot > 0) {
        stem = name.substr(0, dot);
        extension = name.substr(dot);
    }
    const std::string number = n == 1 ? std::string() : "." + std::to_string(n);
    const std::size_t room = kNameMax - kInfoSuffix.size();
    if (extension.size() + number.size() + 1 > room) extension = {};
    const std::size_t stemRoom = room - extension.size() - number.size();
    if (stem.size() > stemRoom) {
        std::size_t cut = stemRoom;
        // Not inside a UTF-8 character.
        while (cut > 1 && (static_cast<unsigned char>(stem[cut]) & 0xC0) == 0x80) --cut;
        stem = stem.substr(0, cut);
    }
    std::string result(stem);
    result += number;
    result += extension;
    return result;
}

bool WriteInfo(int fd, const std::string& text) {
    std::string_view rest = text;
    while (!rest.empty()) {
        const ssize_t put = ::write(fd, rest.data(), rest.size());
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        rest.remove_prefix(static_cast<std::size_t>(put));
    }
    return ::fsync(fd) == 0;
}

// Moves `from` to `to` unless `to` exists; false with errno EEXIST when it does.
bool RenameNoReplace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    if (errno != EINVAL) return false;
    // A file system without the flag: the info file reserved the name.
    struct stat st {};
    if (::lstat(to.c_str(), &st) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::rename(from.c_str(), to.c_str()) == 0;
}

}  // namespace

void Trash::Put(const std::string& path) {
    struct stat file {};
    if (::lstat(path.c_str(), &file) != 0) Fail(errno);
    char real[PATH_MAX];
    if (::realpath(Parent(path).c_str(), real) == nullptr) Fail(errno);
    const std::size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::string absolute = Join(real, name);

    std::string trash = DataHome() + "/Trash";
    if (DeviceOf(trash) == file.st_dev) {
        Folders(trash);
    } else {
        trash = VolumeTrash(TopDir(real, file.st_dev));
    }
    const std::string files = Join(trash, "files");
    const std::string info = Join(trash, "info");
    if (!Folder(files, 0700) || !Folder(info, 0700)) Fail(errno);

    const std::string infoText =
        "[Trash Info]\nPath=" + UrlEscaped(absolute) + "\nDeletionDate=" + Now() + "\n";
    for (int n = 1; n < 10000; ++n) {
        const std::string trashName = TrashName(name, n);
        // Creating the info file first reserves the name among other trashers.
        const std::string infoPath = Join(info, trashName + std::string(kInfoSuffix));
        const int fd = ::open(infoPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            Fail(errno);
        }
        bool written = WriteInfo(fd, infoText);
        int err = errno;
        if (::close(fd) != 0 && written) {
            written = false;
            err = errno;
        }
        if (written && RenameNoReplace(path, Join(files, trashName))) return;
        if (written) err = errno;
        ::unlink(infoPath.c_str());
        if (err != EEXIST) Fail(err);
    }
    Fail(EEXIST);
}

}  // namespace lanxi
