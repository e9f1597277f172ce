/*
 * Picks an ICU converter for text whose charset is declared or unknown, and decodes it to UTF-8.
 * ConverterForCharset maps a declared label to a converter name. ChooseCharset lets a byte order
 * mark win over the label, then falls back to guessing between UTF-8 and windows-936.
 * CharsetDecoder converts pieces through a pivot buffer that persists across calls.
 * ReadCharsetText hands the label to ReadDecoded and gathers its UTF-8 output in a SinkBuffer.
 */
#include "CharsetDecoder.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "SinkBuffer.h"
#include "base/IoError.h"
#include "base/TextEncoding.h"

namespace lanxi::document {
namespace {

constexpr std::size_t kPivotUnits = 4096;

std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

std::string_view Trim(std::string_view text) {
    // Quote marks are trimmed along with white space, so a label written with quotes around it
    // still names its charset.
    constexpr std::string_view kSpace = " \t\r\n\f\"'";
    const std::size_t first = text.find_first_not_of(kSpace);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

std::string ConverterForCharset(std::string_view label) {
    const std::string name = Lower(Trim(label));
    // An empty result means there is no usable label, and callers fall back to detection.
    if (name.empty() || name.size() > 64) return {};
    // Every GB2312 and GBK spelling decodes with the wider windows-936 table, which also reads
    // GB2312 text.
    if (name == "gb2312" || name == "gbk" || name == "x-gbk" || name == "cp936" ||
        name == "windows-936" || name == "euc-cn" || name == "csgb2312" || name == "gb_2312-80" ||
        name == "chinese") {
        return "windows-936";
    }
    // Latin-1 and ASCII labels decode as windows-1252, which agrees with them on the bytes they
    // define.
    if (name == "iso-8859-1" || name == "latin1" || name == "us-ascii" || name == "ascii" ||
        name == "iso8859-1") {
        return "windows-1252";
    }
    UErrorCode status = U_ZERO_ERROR;
    // The converter is opened only to test whether ICU knows the name; it is closed again right
    // away.
    UConverter* converter = ucnv_open(name.c_str(), &status);
    // An ambiguous alias is a warning, not a failure, so the name is still returned.
    if (U_FAILURE(status) || status == U_AMBIGUOUS_ALIAS_WARNING) {
        if (converter != nullptr) ucnv_close(converter);
        return U_FAILURE(status) ? std::string() : name;
    }
    ucnv_close(converter);
    return name;
}

ChosenCharset ChooseCharset(std::string_view start, bool moreFollows, std::string_view label) {
    // Byte order marks decide before any label; the second field is how many leading bytes to
    // skip.
    if (StartsWith(start, kUtf8ByteOrderMark)) return {"UTF-8", 3};
    if (StartsWith(start, "\xFF\xFE")) return {"UTF-16LE", 2};
    if (StartsWith(start, "\xFE\xFF")) return {"UTF-16BE", 2};
    std::string converter = ConverterForCharset(label);
    if (!converter.empty()) return {converter, 0};
    // The detector sees only the bytes before the first zero. Its second argument is true when
    // more bytes follow the sample or a zero cut it short. Any result other than Utf8 means
    // windows-936.
    const std::size_t zero = start.find('\0');
    const bool utf8 = DetectTextEncoding(start.substr(0, zero),
                                         moreFollows || zero != start.npos) == TextEncoding::Utf8;
    return {utf8 ? "UTF-8" : "windows-936", 0};
}

CharsetDecoder::CharsetDecoder(const std::string& converter)
    : pivot_(std::make_unique<UChar[]>(kPivotUnits)) {
    UErrorCode status = U_ZERO_ERROR;
    from_ = ucnv_open(converter.c_str(), &status);
    if (U_FAILURE(status)) throw DocumentError("不认识的字符集 " + converter);
    utf8_ = ucnv_open("UTF-8", &status);
    if (U_FAILURE(status)) {
        ucnv_close(from_);
        throw DocumentError("ICU 缺少 UTF-8 转换");
    }
    // The pivot starts empty. Its pointers live in members, so units that did not fit into one
    // Decode's output carry over into the next.
    pivotSource_ = pivotTarget_ = pivot_.get();
}

CharsetDecoder::~CharsetDecoder() {
    ucnv_close(from_);
    ucnv_close(utf8_);
}

void CharsetDecoder::Decode(std::string_view bytes, bool last, std::string& out) {
    const char* source = bytes.data();
    const char* sourceEnd = source + bytes.size();
    char buffer[16 * 1024];
    while (true) {
        char* target = buffer;
        UErrorCode status = U_ZERO_ERROR;
        // When the 16 KiB buffer fills, ICU reports an overflow. What was written is appended, and
        // the loop resumes from the advanced source and pivot positions.
        ucnv_convertEx(utf8_, from_, &target, buffer + sizeof buffer, &source, sourceEnd,
                       pivot_.get(), &pivotSource_, &pivotTarget_, pivot_.get() + kPivotUnits,
                       false, last, &status);
        out.append(buffer, static_cast<std::size_t>(target - buffer));
        if (status == U_BUFFER_OVERFLOW_ERROR) continue;
        if (U_FAILURE(status)) throw DocumentError("字符集转换失败");
        return;
    }
}

// Retries only on EINTR. Like pread, it may return fewer than n bytes, and 0 at the end of the
// file.
std::size_t ReadAt(int fd, char* out, std::size_t n, std::uint64_t offset) {
    while (true) {
        const ssize_t got = ::pread(fd, out, n, static_cast<off_t>(offset));
        if (got >= 0) return static_cast<std::size_t>(got);
        if (errno != EINTR) throw DocumentError("读取失败：" + DescribeErrno(errno));
    }
}

void ReadCharsetText(int fd, std::string_view label, TextSink& sink) {
    SinkBuffer out(sink);
    ReadDecoded(
        fd, [label](std::string_view) { return std::string(label); },
        [&out](std::string_view utf8) { out.Append(utf8); });
    out.EndLine();
    out.Flush();
}

}  // namespace lanxi::document
