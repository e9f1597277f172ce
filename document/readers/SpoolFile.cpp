#include "SpoolFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "TextSink.h"
#include "base/IoError.h"

namespace lanxi::document {
namespace {

std::string SpoolFolder() {
    const char* tmpdir = std::getenv("TMPDIR");
    return tmpdir != nullptr && *tmpdir != '\0' ? tmpdir : "/tmp";
}

[[noreturn]] void Fail(int err) {
    throw DocumentError("无法建立临时文件：" + DescribeErrno(err));
}

}  // namespace

UniqueFd OpenSpoolFile() {
    const std::string folder = SpoolFolder();
    int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) return UniqueFd(fd);
    // File systems without unnamed files refuse with EOPNOTSUPP or EISDIR.
    std::string name = folder + "/lanxi-member-XXXXXX";
    fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) Fail(errno);
    ::unlink(name.c_str());
    return UniqueFd(fd);
}

void WriteSpool(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t wrote = ::write(fd, bytes.data(), bytes.size());
        if (wrote < 0) {
            if (errno == EINTR) continue;
            Fail(errno);
        }
        bytes.remove_prefix(static_cast<std::size_t>(wrote));
    }
}

}  // namespace lanxi::document
