#include "IniFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "base/AtomicFile.h"
#include "base/IoError.h"
#include "base/TextEncoding.h"
#include "base/UniqueFd.h"
#include "base/WholeNumber.h"
#include "settings/IniDocument.h"

namespace lanxi {
namespace {

constexpr const char* kSaveFailed = "无法保存设置文件";

std::string FileNameOf(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

struct ReadFailure {
    std::string reason;
};

[[noreturn]] void ThrowUnreadable(const std::string& why) {
    throw ReadFailure{"无法读取设置文件：" + why};
}

// The file's bytes; nothing when no file stands at `path` (nor the
// directories above it). Throws ReadFailure when one stands there but cannot
// be read. Non-blocking, so that a named pipe in its place cannot hang the
// program.
std::optional<std::string> LoadBytes(const std::string& path) {
    const UniqueFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (file.get() < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
        ThrowUnreadable(DescribeErrno(errno));
    }
    struct stat st {};
    if (::fstat(file.get(), &st) != 0) ThrowUnreadable(DescribeErrno(errno));
    if (S_ISDIR(st.st_mode)) ThrowUnreadable(DescribeErrno(EISDIR));
    if (!S_ISREG(st.st_mode)) ThrowUnreadable("不是普通文件");
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(file.get(), buffer, sizeof buffer);
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            ThrowUnreadable(DescribeErrno(errno));
        }
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    return bytes;
}

IniDocument LoadForReading(const std::string& path) {
    try {
        return IniDocument(LoadBytes(path).value_or(std::string()));
    } catch (const ReadFailure&) {
        return IniDocument();
    }
}

}  // namespace

IniWriteError::IniWriteError(std::string_view fileName, std::string reason)
    : std::runtime_error("Unable to write to " + std::string(fileName)),
      reason_(std::move(reason)) {}

std::int32_t IniWholeNumber(std::string_view text, std::int32_t fallback) {
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        const std::string marked = "$" + std::string(text.substr(2));
        return WholeNumberOr(marked, fallback);
    }
    return WholeNumberOr(text, fallback);
}

std::string IniFile::ReadText(std::string_view section, std::string_view key,
                              std::string_view defaultText) const {
    return LoadForReading(path_).Read(section, key).value_or(std::string(defaultText));
}

std::int32_t IniFile::ReadWholeNumber(std::string_view section, std::string_view key,
                                      std::int32_t defaultNumber) const {
    return IniWholeNumber(ReadText(section, key, ""), defaultNumber);
}

void IniFile::WriteText(std::string_view section, std::string_view key, std::string_view text) {
    const std::string fileName = FileNameOf(path_);
    if (!IniDocument::IsStorableValue(text))
        throw IniWriteError(fileName, std::string(kSaveFailed) + "：设置值含有换行符或零字节");
    try {
        IniDocument document(LoadBytes(path_).value_or(std::string()));
        document.Write(section, key, text);
        WriteFileAtomically(path_, document.bytes(), kSaveFailed, ExistingFile::Replace);
    } catch (const ReadFailure& failure) {
        throw IniWriteError(fileName, failure.reason);
    } catch (const IoError& error) {
        throw IniWriteError(fileName, error.what());
    }
}

bool IniFile::MarkedAsUtf8() const {
    return LoadForReading(path_).bytes().starts_with(kUtf8ByteOrderMark);
}

void IniFile::WriteWholeNumber(std::string_view section, std::string_view key,
                               std::int32_t number) {
    WriteText(section, key, std::to_string(number));
}

}  // namespace lanxi
