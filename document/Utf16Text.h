// Text in UTF-16 ("Unicode text" as spreadsheets and editors save it),
// decoded to UTF-8 through ICU. Nothing in it is a failure: a lone
// surrogate, or an odd byte at the end, becomes U+FFFD.
#pragma once

#include <string>
#include <string_view>

#include "document/readers/TextSink.h"

struct UConverter;

namespace lanxi::document {

class Utf16Decoder {
public:
    explicit Utf16Decoder(bool bigEndian);  // throws DocumentError when ICU lacks the converter
    ~Utf16Decoder();
    Utf16Decoder(const Utf16Decoder&) = delete;
    Utf16Decoder& operator=(const Utf16Decoder&) = delete;

    // The next bytes of the text, cut anywhere; `last` ends it. Whole
    // characters go to `sink` as UTF-8.
    void Feed(std::string_view bytes, bool last, TextSink& sink);

private:
    UConverter* converter_;
    std::u16string units_;
    std::string utf8_;
    char16_t heldLead_ = 0;  // a lead surrogate whose trail is in the next bytes
};

// The file at `fd` (regular, read from offset 0 with pread), its byte order
// mark skipped. Throws DocumentError when it cannot be read.
void ReadUtf16Text(int fd, bool bigEndian, TextSink& sink);

}  // namespace lanxi::document
