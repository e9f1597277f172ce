/*
 * Walks a directory tree iteratively. Each stack frame holds a directory's path, its fully read
 * listing and a cursor into it. Run takes the next entry of the top frame: a directory is entered,
 * which pushes a new frame, and anything else is reported. A frame is popped once its cursor
 * reaches the end. Enter reads and closes each directory before pushing it, so depth costs memory,
 * not descriptors. A device and inode set keeps each directory to one visit per StartScan.
 */
#include "DiskScan.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <set>
#include <utility>
#include <vector>

#include "DirectoryListing.h"

namespace lanxi {
namespace {

std::string JoinPath(const std::string& parent, std::string_view name) {
    std::string path;
    path.reserve(parent.size() + 1 + name.size());
    path = parent;
    // Root "/" plus "etc" gives "/etc", and "a" plus "b" gives "a/b".
    if (path.empty() || path.back() != '/') path.push_back('/');
    path.append(name);
    return path;
}

// The walk's state. Iterative, so that the depth of a tree is bounded by
// memory, not by the stack.
class Walk {
public:
    explicit Walk(TDiskScan& scan) : scan_(scan) {}

    void Run() {
        Enter(scan_.StartDirectory);
        while (!stack_.empty()) {
            Frame& top = stack_.back();
            if (top.next == top.listing.size()) {
                stack_.pop_back();
                continue;
            }
            // The cursor moves before Enter, so this frame resumes at the following entry.
            const DirectoryListing::Entry& entry = top.listing[top.next++];
            std::string path = JoinPath(top.path, top.listing.Name(entry));
            // `top` may not outlive this point: Enter grows the stack.
            if (entry.isDirectory) {
                Enter(std::move(path));
            } else if (scan_.OnFileFound) {
                scan_.OnFileFound(scan_, path);
            }
        }
    }

private:
    struct Frame {
        std::string path;
        DirectoryListing listing;
        std::size_t next = 0;
    };

    void Enter(std::string path) {
        const int fd = OpenDirectory(path);
        // errno is read at once, before any event handler can change it.
        const int openError = fd < 0 ? errno : 0;
        // A directory already walked, for example one reached again through a link, is closed with
        // no event and no frame.
        if (fd >= 0 && !FirstVisit(fd)) {
            ::close(fd);
            return;
        }
        Frame frame{std::move(path), {}, 0};
        // The descriptor must not leak when an event throws.
        struct Closer {
            int fd;
            ~Closer() {
                if (fd >= 0) ::close(fd);
            }
        } closer{fd};
        if (scan_.OnDirFound) scan_.OnDirFound(scan_, frame.path);
        if (scan_.ProcessMessages) scan_.ProcessMessages();
        int error = openError;
        if (fd >= 0) {
            // Disarmed because ReadAndClose closes fd on every path.
            closer.fd = -1;
            error = frame.listing.ReadAndClose(fd);
        }
        // A failed directory still gets a frame, holding the entries read before the error or
        // none.
        if (error != 0 && scan_.OnDirFailed) scan_.OnDirFailed(scan_, frame.path, error);
        stack_.push_back(std::move(frame));
    }

    bool FirstVisit(int fd) {
        struct stat st {};
        // If fstat fails, the directory is treated as new and walked rather than dropped.
        if (::fstat(fd, &st) != 0) return true;
        return visited_.emplace(st.st_dev, st.st_ino).second;
    }

    TDiskScan& scan_;
    std::vector<Frame> stack_;
    std::set<std::pair<dev_t, ino_t>> visited_;
};

}  // namespace

void TDiskScan::StartScan() {
    // The Walk, and with it its visited set, lives for one call, so each StartScan walks the tree
    // afresh.
    Walk(*this).Run();
    if (OnScanFinish) OnScanFinish(*this);
}

}  // namespace lanxi
