#include "OoxmlText.h"

namespace lanxi::workbook {

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

void AppendUtf8(std::string& out, std::uint32_t codePoint) {
    if ((codePoint >= 0xD800 && codePoint <= 0xDFFF) || codePoint > 0x10FFFF) codePoint = 0xFFFD;
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

void DecodeOoxmlEscapes(std::string& text) {
    std::size_t at = text.find("_x");
    if (at == std::string::npos) return;
    std::string decoded(text, 0, at);
    while (at < text.size()) {
        if (text.compare(at, 2, "_x") == 0 && at + 7 <= text.size() && text[at + 6] == '_') {
            std::uint32_t value = 0;
            bool hex = true;
            for (std::size_t i = at + 2; i < at + 6 && hex; ++i) {
                const int digit = HexValue(text[i]);
                hex = digit >= 0;
                value = value * 16 + static_cast<std::uint32_t>(digit);
            }
            if (hex) {
                AppendUtf8(decoded, value == 0 ? 0xFFFD : value);
                at += 7;
                continue;
            }
        }
        decoded += text[at++];
    }
    text.swap(decoded);
}

}  // namespace lanxi::workbook
