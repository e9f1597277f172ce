#include "SpoolFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "TextSink.h"
#include "base/IoError.h"
#include "base/UnnamedFile.h"

namespace lanxi::document {
namespace {

[[noreturn]] void Fail(int err) {
    throw DocumentError("无法建立临时文件：" + DescribeErrno(err));
}

}  // namespace

UniqueFd OpenSpoolFile() {
    const int fd = OpenUnnamedFile(TemporaryFolder());
    if (fd < 0) Fail(errno);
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
