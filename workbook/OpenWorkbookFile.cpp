// Picks the reader by the file's first bytes, never by its name. Defined
// here, above the format readers, for sheet/WorkbookFile.h.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>

#include "CompoundWorkbook.h"
#include "base/InputFile.h"
#include "base/IoError.h"
#include "base/SpooledInput.h"
#include "workbook/crypto/OoxmlDecryption.h"
#include "workbook/ods/OdsWorkbook.h"
#include "workbook/sheet/Limits.h"
#include "workbook/sheet/WorkbookFile.h"
#include "workbook/xls/CompoundFile.h"
#include "workbook/xls/XlsWorkbook.h"
#include "workbook/xlsb/XlsbWorkbook.h"
#include "workbook/xlsx/XlsxWorkbook.h"

namespace lanxi::workbook {

namespace {

constexpr unsigned char kZipMagic[] = {'P', 'K', 0x03, 0x04};
constexpr unsigned char kEmptyZipMagic[] = {'P', 'K', 0x05, 0x06};
constexpr unsigned char kCompoundFileMagic[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

template <std::size_t N>
bool StartsWith(const unsigned char* head, std::size_t size, const unsigned char (&magic)[N]) {
    return size >= N && std::memcmp(head, magic, N) == 0;
}

// The BOF record of a BIFF2 to BIFF4 file, which is not in a compound file.
bool IsOldBiff(const unsigned char* head, std::size_t size) {
    return size >= 4 && head[0] == 0x09 && (head[1] == 0x00 || head[1] == 0x02 || head[1] == 0x04);
}

// The file's first bytes, read without moving its offset.
std::size_t ReadHead(int fd, unsigned char* head, std::size_t capacity) {
    std::size_t size = 0;
    while (size < capacity) {
        const ssize_t got = ::pread(fd, head + size, capacity - size, static_cast<off_t>(size));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throw WorkbookError("无法读取文件：" + DescribeErrno(errno));
        if (got == 0) break;
        size += static_cast<std::size_t>(got);
    }
    return size;
}

// The whole file, which is the workbook stream of a BIFF2 to BIFF4 file.
std::string ReadWhole(int fd, std::uint64_t limit) {
    std::string bytes;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::pread(fd, buffer, sizeof buffer, static_cast<off_t>(bytes.size()));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throw WorkbookError("无法读取文件：" + DescribeErrno(errno));
        if (got == 0) return bytes;
        if (bytes.size() + static_cast<std::size_t>(got) > limit) {
            throw WorkbookError("工作簿数据流超过 " + std::to_string(limit / kMiB) + " MiB 上限");
        }
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
}

// A stream of its own over the opened file, for libzip or libgsf to own and
// close: they read the very file that was checked, never the path again.
std::FILE* StreamOver(int input) {
    const int fd = ::fcntl(input, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) throw WorkbookError(std::string(kOpenFailed) + "：" + DescribeErrno(errno));
    // libgsf reads from the stream's offset, which the descriptor shares
    // with whoever read the file before.
    std::FILE* file = ::lseek(fd, 0, SEEK_SET) == 0 ? ::fdopen(fd, "rb") : nullptr;
    if (file == nullptr) {
        const int err = errno;
        ::close(fd);
        throw WorkbookError(std::string(kOpenFailed) + "：" + DescribeErrno(err));
    }
    return file;
}

// An .xlsx and an .xlsb share their container; the main part tells them apart.
std::unique_ptr<WorkbookFile> OpenPackage(ZipPackage package) {
    if (IsOpenDocumentPackage(package)) return std::make_unique<OdsWorkbook>(std::move(package));
    if (XlsbWorkbook::Holds(package)) return std::make_unique<XlsbWorkbook>(std::move(package));
    return std::make_unique<XlsxWorkbook>(std::move(package));
}

}  // namespace

std::unique_ptr<WorkbookFile> OpenCompoundWorkbook(const CompoundFile& file) {
    // An .xlsx with an open password is a compound file holding the
    // encrypted package; with the default password it is read as any other.
    if (file.HasStream("EncryptionInfo")) {
        std::string package = file.ReadStream("EncryptedPackage", kEncryptedPackageLimit);
        crypto::DecryptOoxmlPackage(file.ReadStream("EncryptionInfo", kEncryptionInfoLimit),
                                    package);
        return OpenPackage(ZipPackage::FromBytes(std::move(package)));
    }
    return std::make_unique<XlsWorkbook>(file);
}

namespace {

thread_local InputOrigin threadOrigin = InputOrigin::Found;

enum class Container { Zip, Compound, OldBiff };

// What the file's first bytes say it is; throws when they are no workbook's.
Container ContainerOf(const unsigned char* head, std::size_t size) {
    if (size == 0) throw WorkbookError("文件为空，不是 Excel 工作簿");
    if (StartsWith(head, size, kZipMagic) || StartsWith(head, size, kEmptyZipMagic)) {
        return Container::Zip;
    }
    if (StartsWith(head, size, kCompoundFileMagic)) return Container::Compound;
    if (IsOldBiff(head, size)) return Container::OldBiff;
    throw WorkbookError("不是 Excel 工作簿（不支持的文件格式）");
}

InputFile OpenInput(const std::string& path) {
    InputFile input = InputFile::Open(path, threadOrigin);
    if (!input.IsStream()) return input;
    SpoolLimits limits;
    limits.maxBytes = kSpooledWorkbookLimit;
    limits.tooLarge =
        "从管道读入的工作簿超过 " + std::to_string(kSpooledWorkbookLimit / kMiB) + " MiB 上限";
    limits.checkHead = [](std::string_view head) {
        ContainerOf(reinterpret_cast<const unsigned char*>(head.data()), head.size());
    };
    return SpoolToUnnamedFile(input, limits);
}

std::unique_ptr<WorkbookFile> Open(int fd, const std::string& path) {
    unsigned char head[8] = {};
    const std::size_t size = ReadHead(fd, head, sizeof head);
    const Container container = ContainerOf(head, size);
    if (container == Container::Zip) return OpenPackage(ZipPackage::FromFile(StreamOver(fd)));
    if (container == Container::OldBiff) {
        return std::make_unique<XlsWorkbook>(ReadWhole(fd, kXlsStreamLimit));
    }
    return OpenCompoundWorkbook(CompoundFile::FromFile(StreamOver(fd), path));
}

}  // namespace

InputOriginScope::InputOriginScope(InputOrigin origin) : previous_(threadOrigin) {
    threadOrigin = origin;
}

InputOriginScope::~InputOriginScope() {
    threadOrigin = previous_;
}

std::unique_ptr<WorkbookFile> OpenWorkbookFile(const std::string& path) {
    std::optional<InputFile> input;
    try {
        input.emplace(OpenInput(path));
    } catch (const IoError& error) {
        throw WorkbookError(error.what());
    }
    return OpenWorkbookDescriptor(input->fd(), path);
}

std::unique_ptr<WorkbookFile> OpenWorkbookDescriptor(int fd, const std::string& name) {
    try {
        return Open(fd, name);
    } catch (const std::bad_alloc&) {
        throw WorkbookError(kOutOfMemory);
    }
}

}  // namespace lanxi::workbook
