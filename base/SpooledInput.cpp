#include "SpooledInput.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "IoError.h"
#include "UnnamedFile.h"

namespace lanxi {
namespace {

constexpr std::size_t kPiece = 1 << 20;
constexpr std::size_t kHead = 8;

void WriteAll(int fd, const char* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t put = ::write(fd, bytes, size);
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) ThrowIoError("无法写入临时文件", errno);
        bytes += put;
        size -= static_cast<std::size_t>(put);
    }
}

}  // namespace

InputFile SpoolToUnnamedFile(const InputFile& stream, const SpoolLimits& limits) {
    UniqueFd spool(OpenUnnamedFile(TemporaryFolder()));
    if (!spool) ThrowIoError("无法创建临时文件", errno);
    const std::unique_ptr<char[]> buffer(new char[kPiece]);
    std::size_t held = 0;  // bytes in the buffer, not yet written
    std::uint64_t total = 0;
    bool headChecked = !limits.checkHead;
    for (;;) {
        const ssize_t got = ::read(stream.fd(), buffer.get() + held, kPiece - held);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) ThrowIoError("读取文件失败", errno);
        std::size_t length = static_cast<std::size_t>(got);
        const void* zero =
            limits.endAtZeroByte ? std::memchr(buffer.get() + held, 0, length) : nullptr;
        if (zero != nullptr) {
            length =
                static_cast<std::size_t>(static_cast<const char*>(zero) - (buffer.get() + held)) +
                1;
        }
        held += length;
        total += length;
        if (total > limits.maxBytes) throw IoError(limits.tooLarge);
        const bool ended = got == 0 || zero != nullptr;
        if (!headChecked && (held >= kHead || ended)) {
            limits.checkHead(std::string_view(buffer.get(), held));
            headChecked = true;
        }
        if (headChecked && (held == kPiece || ended)) {
            WriteAll(spool.get(), buffer.get(), held);
            held = 0;
        }
        if (ended) break;
    }
    if (::lseek(spool.get(), 0, SEEK_SET) != 0) ThrowIoError("无法读取临时文件", errno);
    return InputFile::Adopt(std::move(spool));
}

}  // namespace lanxi
