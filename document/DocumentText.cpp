/*
 * Turns a file into UTF-8 text for a TextSink according to its DocumentKind. ReadDocument sends
 * each kind to its reader. Mail and archive readers get ReadMember and the depth, and call it for
 * each member. ReadMember sniffs the member and reads it through ReadDocument again, so nesting is
 * bounded by kMaxDepth. Plain text is decoded here, block by block, with the code page 936 input
 * cut only where a character ends.
 */
#include "DocumentText.h"

#include <unistd.h>

#include <cerrno>
#include <memory>

#include "FormatModule.h"
#include "OfficeText.h"
#include "Utf16Text.h"
#include "WorkbookText.h"
#include "base/IoError.h"
#include "base/TextEncoding.h"
#include "document/readers/HtmlText.h"

namespace lanxi::document {
namespace {

ssize_t ReadAt(int fd, char* out, std::size_t n, off_t offset) {
    // Retries a read that a signal interrupted. Any other failure throws DocumentError; a return
    // of 0 means the end of the file.
    for (;;) {
        const ssize_t got = ::pread(fd, out, n, offset);
        if (got >= 0) return got;
        if (errno != EINTR) throw DocumentError("无法读取文件：" + DescribeErrno(errno));
    }
}

// Plain text as the text step reads it, in UTF-8: its encoding decided
// from its first block, up to its first zero byte.
void ReadPlainText(int fd, TextSink& sink) {
    constexpr std::size_t kBlock = kEncodingProbeBytes;
    const auto block = std::make_unique<char[]>(kBlock);
    std::unique_ptr<CodePage936Decoder> decoder;
    std::string carried;  // code page 936: bytes after the last one that ends a character
    std::string utf8;
    off_t offset = 0;
    // Reads blocks of kEncodingProbeBytes from offset 0 through pread, so the fd's own offset
    // stays where it was.
    for (bool first = true;; first = false) {
        const ssize_t got = ReadAt(fd, block.get(), kBlock, offset);
        offset += got;
        std::string_view bytes(block.get(), static_cast<std::size_t>(got));
        const std::size_t zero = bytes.find('\0');
        bytes = bytes.substr(0, zero);
        // The text ends at the end of the file or at the first zero byte. The bytes after a zero
        // byte are never handed on, even those in the same block.
        const bool end = got == 0 || zero != std::string_view::npos;
        // The encoding is decided from the first block only. The second argument tells the
        // detector whether more bytes follow that block.
        if (first && DetectTextEncoding(bytes, !end) == TextEncoding::CodePage936) {
            decoder = std::make_unique<CodePage936Decoder>();
        }
        if (!decoder) {
            // Text not decided as code page 936 goes to the sink byte for byte.
            sink.Put(bytes);
        } else {
            // A byte below 0x30 is never inside a character (of two bytes, or
            // the four of GB18030): the text up to the last one is whole.
            carried.append(bytes);
            std::size_t whole = carried.size();
            // Except at the end, decoding stops after the last byte below 0x30. For example, a
            // block ending in "foo bar" plus a lead byte is decoded up to the space, and "bar"
            // with the lead byte waits for the next block.
            if (!end) {
                while (whole > 0 && static_cast<unsigned char>(carried[whole - 1]) >= 0x30) --whole;
                // Carried bytes with no such byte that grow past a block are decoded whole anyway.
                // This keeps the carried text from growing without limit.
                if (whole == 0 && carried.size() > kBlock) whole = carried.size();
            }
            utf8.clear();
            decoder->AppendUtf8(std::string_view(carried).substr(0, whole), utf8);
            carried.erase(0, whole);
            sink.Put(utf8);
        }
        if (end) return;
    }
}

}  // namespace

void ReadDocument(int fd, DocumentKind kind, TextSink& sink, int depth) {
    switch (kind) {
        case DocumentKind::Text:
            return ReadPlainText(fd, sink);
        case DocumentKind::Utf16Le:
        case DocumentKind::Utf16Be:
            return ReadUtf16Text(fd, kind == DocumentKind::Utf16Be, sink);
        case DocumentKind::Wordprocessing:
        case DocumentKind::Presentation:
        case DocumentKind::OpenDocument:
            return ReadOfficeText(fd, kind, sink);
        case DocumentKind::Workbook:
            return ReadWorkbookText(fd, sink);
        case DocumentKind::Pdf:
            return DocumentFormatReaders().read_pdf(fd, sink);
        case DocumentKind::Html:
            return ReadHtmlText(fd, sink);
        case DocumentKind::Mail:
            return DocumentFormatReaders().read_mail(fd, sink, ReadMember, depth);
        case DocumentKind::Archive:
            return DocumentFormatReaders().read_archive(fd, sink, ReadMember, depth);
        case DocumentKind::Binary:
            // A binary file hands nothing to the sink, which gives zero items.
            return;
    }
}

void ReadMember(int fd, const std::string& name, int depth, TextSink& sink) {
    // The depth comes from the container. Depths 0 through kMaxDepth (4) are read, and 5 throws
    // with the member's name.
    if (depth > kMaxDepth) {
        throw DocumentError("压缩包或邮件附件嵌套超过 " + std::to_string(kMaxDepth) + " 层（" +
                            name + "）");
    }
    ReadDocument(fd, SniffDocument(fd), sink, depth);
}

}  // namespace lanxi::document
