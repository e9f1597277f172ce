// Picks the reader by the file's first bytes, never by its name.
#include "WorkbookFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "CompoundFile.h"
#include "XlsWorkbook.h"
#include "XlsxWorkbook.h"
#include "extract/IoError.h"

namespace lanxi::workbook {

namespace {

// The first marks a local file header and the second the end record of an empty ZIP archive; both
// go to the .xlsx reader.
constexpr unsigned char kZipMagic[] = {'P', 'K', 0x03, 0x04};
constexpr unsigned char kEmptyZipMagic[] = {'P', 'K', 0x05, 0x06};
constexpr unsigned char kCompoundFileMagic[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

template <std::size_t N>
bool StartsWith(const unsigned char* head, std::size_t size, const unsigned char (&magic)[N]) {
    // A head shorter than the signature never matches.
    return size >= N && std::memcmp(head, magic, N) == 0;
}

// The BOF record of a BIFF2 to BIFF4 file, which is not in a compound file.
bool IsOldBiff(const unsigned char* head, std::size_t size) {
    return size >= 4 && head[0] == 0x09 && (head[1] == 0x00 || head[1] == 0x02 || head[1] == 0x04);
}

}  // namespace

// Any compound file with an EncryptionInfo stream is refused; every other compound file goes to
// the .xls reader.
static std::unique_ptr<WorkbookFile> OpenCompoundFile(const CompoundFile& file) {
    // An encrypted .xlsx is a compound file holding the encrypted package.
    if (file.HasStream("EncryptionInfo")) {
        throw WorkbookError("工作簿已加密（设有打开密码），无法读取");
    }
    return std::make_unique<XlsWorkbook>(file);
}

std::unique_ptr<WorkbookFile> OpenWorkbookFile(const std::string& path) {
    // Eight bytes cover the longest signature, and bytes that are not read stay zero.
    unsigned char head[8] = {};
    std::size_t size = 0;
    {
        // This descriptor serves only the sniff and is closed before the chosen reader is given
        // the path.
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) throw WorkbookError("无法打开文件：" + DescribeErrno(errno));
        while (size < sizeof head) {
            const ssize_t got = ::read(fd, head + size, sizeof head - size);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) {
                // errno is saved before close, which may overwrite it.
                const int err = errno;
                ::close(fd);
                throw WorkbookError("无法读取文件：" + DescribeErrno(err));
            }
            if (got == 0) break;
            size += static_cast<std::size_t>(got);
        }
        ::close(fd);
    }
    if (size == 0) throw WorkbookError("文件为空，不是 Excel 工作簿");
    if (StartsWith(head, size, kZipMagic) || StartsWith(head, size, kEmptyZipMagic)) {
        return std::make_unique<XlsxWorkbook>(ZipPackage::Open(path));
    }
    if (StartsWith(head, size, kCompoundFileMagic))
        return OpenCompoundFile(CompoundFile::Open(path));
    // An old BIFF file is recognised only to give a clearer message than the generic one below.
    if (IsOldBiff(head, size)) {
        throw WorkbookError("不支持 Excel 4.0 及更早版本的工作簿，请另存为 .xlsx");
    }
    throw WorkbookError("不是 Excel 工作簿（不支持的文件格式）");
}

}  // namespace lanxi::workbook
