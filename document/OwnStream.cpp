#include "OwnStream.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "base/IoError.h"
#include "document/readers/TextSink.h"

namespace lanxi::document {

std::FILE* OwnStream(int fd) {
    const int own = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (own < 0) throw DocumentError("无法读取文件：" + DescribeErrno(errno));
    // The offset is shared with `fd`, and an earlier stream may have moved it.
    if (::lseek(own, 0, SEEK_SET) < 0) {
        const int err = errno;
        ::close(own);
        throw DocumentError("无法读取文件：" + DescribeErrno(err));
    }
    std::FILE* file = ::fdopen(own, "rb");
    if (file == nullptr) {
        const int err = errno;
        ::close(own);
        throw DocumentError("无法读取文件：" + DescribeErrno(err));
    }
    return file;
}

}  // namespace lanxi::document
