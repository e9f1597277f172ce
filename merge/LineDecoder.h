// Turns the bytes of a line into UTF-16, piece by piece, so that even a line
// of hundreds of megabytes is never held decoded as a whole unless a caller
// asks for that. A line is read in its input's encoding: code page 936
// (ICU's "windows-936") or UTF-8, so that a line and its twin in the other
// encoding decode to the same text.
//
// Valid text goes through a fast path (a table taken from ICU once per
// process for code page 936, a plain decoder for UTF-8); from the first byte
// that it cannot place, ICU's converter decodes the rest of the line, so the
// result is always exactly ICU's.
#pragma once

#include <unicode/ucnv.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "base/TextEncoding.h"

namespace lanxi {

class LineDecoder {
public:
    enum class Form {
        // What collation sees: bytes that are not valid text become U+FFFD.
        Text,
        // What tells lines apart when letter case is ignored: the text with
        // simple case folding, and after each U+FFFD the bytes it stands for
        // (as U+DC00 + byte), so that lines whose bytes differ outside letter
        // case never have the same identity.
        Identity,
    };

    LineDecoder();  // throws std::runtime_error when ICU lacks a converter
    ~LineDecoder();
    LineDecoder(const LineDecoder&) = delete;
    LineDecoder& operator=(const LineDecoder&) = delete;

    // Starts on `bytes`, which must stay valid while Next() is called.
    void Start(std::string_view bytes, TextEncoding encoding, Form form);

    // Replaces `out` with the next piece: at least one and about `maxUnits`
    // code units (a little more when one character decodes to several). A
    // surrogate pair is never split between pieces. False, with `out` empty,
    // when the line is done.
    bool Next(std::u16string& out, std::size_t maxUnits);

    // Whether every byte of the line has been decoded.
    bool Done() const;

    // All of `bytes` in one go.
    void DecodeAll(std::string_view bytes, TextEncoding encoding, Form form, std::u16string& out);

private:
    void NextCodePage936(std::u16string& out, std::size_t maxUnits);
    void NextUtf8(std::u16string& out, std::size_t maxUnits);
    void FinishWithConverter(std::u16string& out, std::size_t maxUnits);

    UConverter* codePage936_ = nullptr;
    UConverter* utf8_ = nullptr;
    UConverter* converter_ = nullptr;  // the one of the line's encoding
    std::string_view bytes_;
    std::size_t at_ = 0;
    TextEncoding encoding_ = TextEncoding::CodePage936;
    Form form_ = Form::Text;
    bool converterTakesOver_ = false;
    bool converterDone_ = false;
};

}  // namespace lanxi
