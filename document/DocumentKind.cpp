/*
 * Decides a file's DocumentKind from its first kSniffBytes bytes. SniffDocument reads that head
 * with pread at offset 0. A zip or compound head is opened and judged by its entries; every other
 * head goes to SniffHead. SniffHead tries the byte order marks, the container and archive
 * signatures, PDF, the binary test, HTML and mail in that order, and the first match wins;
 * anything left is Text. The text checks see only the head, so a mail header block or an HTML
 * comment longer than the head is judged on the part that fits.
 */
#include "DocumentKind.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include "OwnStream.h"
#include "base/IoError.h"
#include "document/readers/TextSink.h"
#include "workbook/sheet/WorkbookError.h"
#include "workbook/xls/CompoundFile.h"
#include "workbook/xlsx/ZipPackage.h"

namespace lanxi::document {
namespace {

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// `lowerPrefix` must already be lowercase, because only `text` is folded. For example, "<HTML "
// matches "<html", but a prefix longer than `text` never matches.
bool StartsWithNoCase(std::string_view text, std::string_view lowerPrefix) {
    if (text.size() < lowerPrefix.size()) return false;
    for (std::size_t i = 0; i < lowerPrefix.size(); ++i) {
        if (LowerAscii(text[i]) != lowerPrefix[i]) return false;
    }
    return true;
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

bool IsZip(std::string_view head) {
    return StartsWith(head, "PK\x03\x04");
}

bool IsCompound(std::string_view head) {
    return StartsWith(head, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1");
}

// The last test needs at least 262 bytes, because it looks at the five bytes at offset 257.
bool IsArchive(std::string_view head) {
    return StartsWith(head, "PK\x05\x06") || StartsWith(head, "\x1F\x8B") ||
           StartsWith(head, "BZh") ||
           StartsWith(head, std::string_view("\xFD"
                                             "7zXZ\0",
                                             6)) ||
           StartsWith(head, "7z\xBC\xAF\x27\x1C") || StartsWith(head, "Rar!\x1A\x07") ||
           StartsWith(head, "\x28\xB5\x2F\xFD") ||
           (head.size() >= 262 && head.substr(257, 5) == "ustar");
}

// A PDF may have a few bytes of something else before its header.
bool IsPdf(std::string_view head) {
    // The marker may start anywhere in the first 1024 bytes, not only at offset 0.
    return head.substr(0, 1024).find("%PDF-") != std::string_view::npos;
}

// After a byte order mark, white space, an XML declaration and comments: a
// document type or one of the elements that open an HTML page.
bool IsHtml(std::string_view head) {
    // Skips leading white space and any run of processing instructions and comments. A construct
    // with no closing mark in the head makes the head not HTML.
    if (StartsWith(head, "\xEF\xBB\xBF")) head.remove_prefix(3);
    for (;;) {
        while (!head.empty() && IsSpace(head.front())) head.remove_prefix(1);
        std::string_view close;
        if (StartsWith(head, "<?")) close = "?>";
        if (StartsWith(head, "<!--")) close = "-->";
        if (close.empty()) break;
        const std::size_t end = head.find(close);
        if (end == std::string_view::npos) return false;
        head.remove_prefix(end + close.size());
    }
    for (std::string_view tag : {"<!doctype html", "<html", "<head", "<body", "<meta"}) {
        // The tag must be followed by white space, '>' or '/' inside the head. So "<html>" and
        // "<body/" match, while "<htmlx" does not, and neither does "<html" at the very end of the
        // head.
        if (StartsWithNoCase(head, tag) && head.size() > tag.size() &&
            (IsSpace(head[tag.size()]) || head[tag.size()] == '>' || head[tag.size()] == '/')) {
            return true;
        }
    }
    return false;
}

// A header field's name, then ":"; returns the name, or nothing.
std::optional<std::string_view> FieldName(std::string_view line) {
    // The name is a run of printable ASCII other than ':', and a colon must follow it at once. For
    // example, "Subject: hi" gives "Subject", while "X Y: z" stops at the space and gives nothing.
    std::size_t i = 0;
    while (i < line.size() && line[i] > ' ' && line[i] < 0x7F && line[i] != ':') ++i;
    if (i == 0 || i >= line.size() || line[i] != ':') return std::nullopt;
    return line.substr(0, i);
}

bool IsMailFieldName(std::string_view name) {
    for (std::string_view known :
         {"from", "to", "cc", "subject", "date", "received", "return-path", "mime-version",
          "message-id", "delivered-to", "reply-to", "sender", "dkim-signature"}) {
        // The names must be of equal length, and the comparison ignores case. So "TO" is known,
        // but "Total" is not.
        if (name.size() == known.size() && StartsWithNoCase(name, known)) return true;
    }
    return false;
}

// The "From " line that begins each message of an mbox: "From", the
// sender, and the time the message came ("Mon Jan  1 09:30:00 2024"),
// followed by the message's first header field. A text that merely begins
// with the word is no mailbox.
bool IsMboxStart(std::string_view head) {
    if (!StartsWith(head, "From ")) return false;
    const std::size_t end = head.find('\n');
    if (end == std::string_view::npos) return false;
    const std::string_view line = head.substr(0, end);
    // Needs a sender after "From ", a space after the sender, and at least two colons on the line
    // (as in a time of day). The next line must also be a header field. For example, "From a@b Mon
    // Jan  1 09:30:00 2024" followed by "Return-Path: <a@b>" passes.
    const std::size_t sender = line.find_first_not_of(' ', 5);
    if (sender == std::string_view::npos || line.find(' ', sender) == std::string_view::npos ||
        std::count(line.begin(), line.end(), ':') < 2) {
        return false;
    }
    return FieldName(head.substr(end + 1, head.find('\n', end + 1) - end - 1)).has_value();
}

// An mbox (IsMboxStart), or a message: a block of header fields, at least
// two, one of them a field every mail has.
bool IsMail(std::string_view head) {
    if (IsMboxStart(head)) return true;
    int fields = 0;
    bool known = false;
    while (!head.empty()) {
        const std::size_t end = head.find('\n');
        std::string_view line = head.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // A head that ends in the middle of the block is judged on the fields already counted. The
        // unfinished last line is not one of them.
        if (end == std::string_view::npos) return fields >= 2 && known;  // the block goes on
        head.remove_prefix(end + 1);
        if (line.empty()) break;
        // A line starting with a space or tab after a field continues that field and is not
        // counted.
        if ((line.front() == ' ' || line.front() == '\t') && fields > 0) continue;
        const auto name = FieldName(line);
        // Any other line that is not a field means the head is no mail.
        if (!name) return false;
        ++fields;
        known = known || IsMailFieldName(*name);
    }
    return fields >= 2 && known;
}

// Zero bytes, or more than a tenth of the bytes controls that text does
// not hold.
bool IsBinary(std::string_view head) {
    // Any zero byte makes the head binary. Otherwise, for example, 100 bytes with 11 counted
    // controls are binary (110 > 100), and with 10 controls they are not (100 is not above 100).
    if (head.find('\0') != std::string_view::npos) return true;
    std::size_t controls = 0;
    for (char c : head) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 && b != '\t' && b != '\n' && b != '\r' && b != '\f' && b != '\v' &&
            b != 0x1A && b != 0x1B) {
            ++controls;
        }
    }
    return controls * 10 > head.size();
}

// Reads from offset 0 until `capacity` bytes arrive or the file ends. A read cut short by a signal
// is retried, and any other read error throws DocumentError.
std::size_t ReadHead(int fd, char* head, std::size_t capacity) {
    std::size_t size = 0;
    while (size < capacity) {
        const ssize_t got = ::pread(fd, head + size, capacity - size, static_cast<off_t>(size));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throw DocumentError("无法读取文件：" + DescribeErrno(errno));
        if (got == 0) break;
        size += static_cast<std::size_t>(got);
    }
    return size;
}

DocumentKind ZipKind(int fd) {
    try {
        const workbook::ZipPackage package = workbook::ZipPackage::FromFile(OwnStream(fd));
        // The entries are tested in this order, so a package with both a word and an xl part is
        // Wordprocessing.
        if (package.Has("word/document.xml")) return DocumentKind::Wordprocessing;
        if (package.Has("ppt/presentation.xml")) return DocumentKind::Presentation;
        if (package.Has("xl/workbook.xml") || package.Has("xl/workbook.bin")) {
            return DocumentKind::Workbook;
        }
        if (package.Has("mimetype") && StartsWith(package.Read("mimetype", 256, "mimetype"),
                                                  "application/vnd.oasis.opendocument.")) {
            return DocumentKind::OpenDocument;
        }
    } catch (const workbook::WorkbookError&) {
        // Not a zip libzip reads: the archive reader says why.
    }
    // A zip with none of these entries, or one the zip reader refuses, is Archive.
    return DocumentKind::Archive;
}

DocumentKind CompoundKind(int fd) {
    try {
        const workbook::CompoundFile file =
            workbook::CompoundFile::FromFile(OwnStream(fd), "document");
        if (file.HasStream("Workbook") || file.HasStream("Book") ||
            file.HasStream("EncryptionInfo")) {
            return DocumentKind::Workbook;
        }
    } catch (const workbook::CompoundReaderUnavailable& e) {
        // When the compound reader itself is unavailable, the error is thrown on as a
        // DocumentError. Any other compound failure gives Binary.
        throw DocumentError(e.what());
    } catch (const workbook::WorkbookError&) {
    }
    return DocumentKind::Binary;
}

}  // namespace

// The order matters. The byte order marks come first because UTF-16 text holds zero bytes. PDF
// comes before the binary test because a PDF's bytes may look binary. HTML and mail are tried only
// on heads that passed the binary test.
DocumentKind SniffHead(std::string_view head) {
    if (StartsWith(head, "\xFF\xFE")) return DocumentKind::Utf16Le;
    if (StartsWith(head, "\xFE\xFF")) return DocumentKind::Utf16Be;
    if (IsZip(head) || IsArchive(head)) return DocumentKind::Archive;
    if (IsCompound(head)) return DocumentKind::Binary;
    if (IsPdf(head)) return DocumentKind::Pdf;
    if (IsBinary(head)) return DocumentKind::Binary;
    if (IsHtml(head)) return DocumentKind::Html;
    if (IsMail(head)) return DocumentKind::Mail;
    return DocumentKind::Text;
}

DocumentKind SniffDocument(int fd) {
    char head[kSniffBytes];
    // `start` is shorter than kSniffBytes when the file is.
    const std::string_view start(head, ReadHead(fd, head, sizeof head));
    if (IsZip(start)) return ZipKind(fd);
    if (IsCompound(start)) return CompoundKind(fd);
    return SniffHead(start);
}

}  // namespace lanxi::document
