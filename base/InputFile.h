// Opening an input for reading. Only a regular file is read: a named pipe, a
// socket, a device or a folder fails at once with a reason, since reading one
// can block for ever (a pipe nobody writes to) or never end (/dev/zero).
// A name the user typed is another matter (InputOrigin::Named): "-" is the
// standard input, and a named pipe or character device (`<(command)`,
// /dev/stdin) is read as a stream, as the user asked; a walk or the window
// never hands one over.
// The file is opened without blocking and without becoming the controlling
// terminal; for the regular file it then must be, O_NONBLOCK changes nothing.
#pragma once

#include <sys/stat.h>

#include <string>

#include "UniqueFd.h"

namespace lanxi {

inline constexpr const char* kOpenFailed = "无法打开文件";

// The reason "无法打开文件" gives for an entry of type `mode` that is not a
// regular file, e.g. "是命名管道，不是普通文件"; empty for a regular file.
std::string NotRegularFileReason(mode_t mode);

// Where the name of an input came from.
enum class InputOrigin {
    Found,  // met by a walk or picked in the window: a regular file only
    Named,  // typed by the user: "-", a named pipe and a character device too
};

class InputFile {
public:
    // Throws IoError("无法打开文件：<reason>").
    explicit InputFile(const std::string& path);

    // InputFile(path), or for a Named origin StandardInput() for "-" and a
    // blocking stream for a named pipe or character device (a pipe nobody
    // has opened for writing yet is waited for, as `cat` waits).
    static InputFile Open(const std::string& path, InputOrigin origin);
    InputFile(InputFile&&) noexcept = default;

    // The program's standard input (a pipe, a terminal or a file), which the
    // user chose to read: anything but a folder is read.
    static InputFile StandardInput();

    // A file this program opened itself (a spooled stream), taken over.
    static InputFile Adopt(UniqueFd fd);

    int fd() const { return fd_.get(); }
    const struct stat& Stat() const { return stat_; }
    // Read as a stream: no size, no seeking (a pipe, a terminal, a device).
    bool IsStream() const { return !S_ISREG(stat_.st_mode); }

private:
    InputFile() = default;

    UniqueFd fd_;
    struct stat stat_ {};
};

}  // namespace lanxi
