// The two encodings that text files come in: UTF-8, the norm on Linux, and
// code page 936 (GBK), which lists made on Windows keep. A file is read in
// one of them from its first byte to its last: the choice is made once, from
// the file's start, so that every line of a file is read the same way.
#pragma once

#include <unicode/ucnv.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace lanxi {

enum class TextEncoding {
    CodePage936,  // ICU's "windows-936", byte for byte as Windows reads it
    Utf8,
};

inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// How much of a text decides its encoding: the first block that the line
// reader hands out (LineBlockReader::kDefaultBlockSize).
inline constexpr std::size_t kEncodingProbeBytes = 256 * 1024;

// The encoding of a text from its start. UTF-8 when the text begins with the
// UTF-8 byte order mark, or when its first kEncodingProbeBytes (all of it
// when shorter) are valid UTF-8 holding at least one whole multi-byte
// character; code page 936 otherwise, so pure ASCII, which reads the same
// either way, gives code page 936.
//
// `start` is the text from its first byte, ending at its first zero byte or
// earlier; what lies beyond the first kEncodingProbeBytes is not looked at.
// When the text goes on after the bytes looked at (`start` is longer, or
// `moreFollows` says the file holds more), a character cut by their end
// counts as valid: only the bytes it has so far are checked. Otherwise a
// character cut by the end of the text makes it invalid.
TextEncoding DetectTextEncoding(std::string_view start, bool moreFollows = false);

// The length of the longest start of `bytes` that is valid UTF-8, in whole
// characters (no overlong forms, no surrogates, nothing above U+10FFFF).
std::size_t ValidUtf8Length(std::string_view bytes);

// Code page 936 text to UTF-8: one- and two-byte characters as ICU's
// "windows-936" reads them, four-byte forms as GB18030 reads them (that is how
// characters the code page lacks are written, see workbook::CodePage936Encoder).
class CodePage936Decoder {
public:
    CodePage936Decoder();  // throws std::runtime_error when ICU lacks the tables
    ~CodePage936Decoder();
    CodePage936Decoder(const CodePage936Decoder&) = delete;
    CodePage936Decoder& operator=(const CodePage936Decoder&) = delete;

    // Appends `bytes` as UTF-8 to `out`. Bytes that are no character are
    // appended as they are, so nothing is lost; false when there were any.
    bool AppendUtf8(std::string_view bytes, std::string& out);

private:
    UConverter* windows936_ = nullptr;
    UConverter* gb18030_ = nullptr;
    std::vector<UChar> utf16_;
};

}  // namespace lanxi
