/*
 * Decodes the _xHHHH_ escapes in OOXML text into UTF-8, joining a high and a low surrogate escape
 * into the one character they stand for.
 */
#include "OoxmlText.h"

#include "base/TextEncoding.h"

namespace lanxi::workbook {

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

constexpr std::size_t kEscapeLength = 7;  // _xHHHH_

// The code unit of the escape at `at`, or -1 when there is none.
long EscapeAt(const std::string& text, std::size_t at) {
    // Needs the "_x", exactly four hex digits and the closing '_' at the seventh place.
    if (text.compare(at, 2, "_x") != 0 || at + kEscapeLength > text.size() || text[at + 6] != '_') {
        return -1;
    }
    long value = 0;
    for (std::size_t i = at + 2; i < at + 6; ++i) {
        const int digit = HexValue(text[i]);
        if (digit < 0) return -1;
        value = value * 16 + digit;
    }
    return value;
}

bool IsHighSurrogate(long unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLowSurrogate(long unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

}  // namespace

void DecodeOoxmlEscapes(std::string& text) {
    std::size_t at = text.find("_x");
    // Text with no "_x" is left as it is, without a copy.
    if (at == std::string::npos) return;
    std::string decoded(text, 0, at);
    while (at < text.size()) {
        const long unit = EscapeAt(text, at);
        // Not an escape: one byte is copied and the scan moves on, so a malformed "_x…" stays as
        // literal text.
        if (unit < 0) {
            decoded += text[at++];
            continue;
        }
        at += kEscapeLength;
        // A character beyond the BMP is written as its two UTF-16 halves.
        const long low = IsHighSurrogate(unit) ? EscapeAt(text, at) : -1;
        if (IsLowSurrogate(low)) {
            AppendUtf8(decoded, static_cast<std::uint32_t>(0x10000 + ((unit - 0xD800) << 10) +
                                                           (low - 0xDC00)));
            at += kEscapeLength;
            continue;
        }
        // An escaped code unit 0 becomes U+FFFD.
        AppendUtf8(decoded, unit == 0 ? 0xFFFD : static_cast<std::uint32_t>(unit));
    }
    text.swap(decoded);
}

}  // namespace lanxi::workbook
