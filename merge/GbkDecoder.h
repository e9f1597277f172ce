// Turns the bytes of a line (code page 936, ICU's "windows-936") into UTF-16,
// piece by piece, so that even a line of hundreds of megabytes is never held
// decoded as a whole unless a caller asks for that.
//
// Valid text goes through a table taken from ICU once per process; from the
// first byte that the table cannot place, ICU's converter decodes the rest of
// the line, so the result is always exactly ICU's.
#pragma once

#include <unicode/ucnv.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace lanxi {

class GbkDecoder {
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

    GbkDecoder();  // throws std::runtime_error when ICU lacks the converter
    ~GbkDecoder();
    GbkDecoder(const GbkDecoder&) = delete;
    GbkDecoder& operator=(const GbkDecoder&) = delete;

    // Starts on `bytes`, which must stay valid while Next() is called.
    void Start(std::string_view bytes, Form form);

    // Replaces `out` with the next piece: at least one and about `maxUnits`
    // code units (a little more when one byte decodes to several). False,
    // with `out` empty, when the line is done.
    bool Next(std::u16string& out, std::size_t maxUnits);

    // Whether every byte of the line has been decoded.
    bool Done() const;

    // All of `bytes` in one go.
    void DecodeAll(std::string_view bytes, Form form, std::u16string& out);

private:
    void FinishWithConverter(std::u16string& out, std::size_t maxUnits);

    UConverter* converter_ = nullptr;
    std::string_view bytes_;
    std::size_t at_ = 0;
    Form form_ = Form::Text;
    bool converterTakesOver_ = false;
    bool converterDone_ = false;
};

}  // namespace lanxi
