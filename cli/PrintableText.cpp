/*
 * Escapes a byte string for one terminal line by walking it one UTF-8 character at a time. A valid
 * printable character is copied whole. Anything else advances by a single byte and is written as
 * an escape, so a bad lead byte never swallows the bytes after it.
 */
#include "PrintableText.h"

namespace lanxi::cli {
namespace {

// Length of the valid UTF-8 character at the start of `s` (shortest form, no
// surrogates, at most U+10FFFF), or 0.
std::size_t Utf8Length(std::string_view s) {
    const auto b = [&s](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const auto tail = [&](std::size_t i) { return i < s.size() && (b(i) & 0xC0) == 0x80; };
    const unsigned char first = b(0);
    if (first < 0x80) return 1;
    if (first >= 0xC2 && first <= 0xDF) return tail(1) ? 2 : 0;
    if (first >= 0xE0 && first <= 0xEF) {
        if (!tail(1) || !tail(2)) return 0;
        // E0 followed by a byte below A0 would be an overlong form of a character that fits in two
        // bytes.
        if (first == 0xE0 && b(1) < 0xA0) return 0;
        // ED A0 to ED BF would encode the surrogates U+D800 to U+DFFF.
        if (first == 0xED && b(1) >= 0xA0) return 0;
        return 3;
    }
    if (first >= 0xF0 && first <= 0xF4) {
        if (!tail(1) || !tail(2) || !tail(3)) return 0;
        // F0 followed by a byte below 90 is an overlong form, and F4 90 or higher would go past
        // U+10FFFF.
        if (first == 0xF0 && b(1) < 0x90) return 0;
        if (first == 0xF4 && b(1) >= 0x90) return 0;
        return 4;
    }
    return 0;
}

void AppendHex(std::string& out, unsigned char byte) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    out += "\\x";
    out.push_back(kHex[byte >> 4]);
    out.push_back(kHex[byte & 15]);
}

}  // namespace

std::string PrintableText(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    while (!bytes.empty()) {
        const auto first = static_cast<unsigned char>(bytes[0]);
        const std::size_t length = Utf8Length(bytes);
        // C1 controls are U+0080..U+009F: C2 80..C2 9F.
        const bool c1 = length == 2 && first == 0xC2 && static_cast<unsigned char>(bytes[1]) < 0xA0;
        // For example, the bytes C3 28 give a length of 0, because 28 is no continuation byte. The
        // output is "\xC3(", and the "(" is copied on the next pass.
        if (length == 0 || c1 || first < 0x20 || first == 0x7F) {
            if (first == '\n') {
                out += "\\n";
            } else if (first == '\r') {
                out += "\\r";
            } else if (first == '\t') {
                out += "\\t";
            } else {
                AppendHex(out, first);
            }
            bytes.remove_prefix(1);
            continue;
        }
        out.append(bytes.substr(0, length));
        bytes.remove_prefix(length);
    }
    return out;
}

}  // namespace lanxi::cli
