#include "LineEntry.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace lanxi {

KeyPrefix KeyPrefixOf(std::string_view key) {
    unsigned char bytes[kKeyPrefixBytes] = {};
    std::memcpy(bytes, key.data(), std::min(key.size(), kKeyPrefixBytes));
    KeyPrefix prefix;
    for (std::size_t i = 0; i < 8; ++i) prefix.order = prefix.order << 8 | bytes[i];
    for (std::size_t i = 8; i < kKeyPrefixBytes; ++i) prefix.more = prefix.more << 8 | bytes[i];
    return prefix;
}

std::string_view LineEntry::In(std::string_view text) const {
    const std::size_t start = Start();
    return text.substr(start, NextLineBreak(text, start) - start);
}

std::vector<LineEntry> CutLines(std::string_view text, const std::vector<EncodedPart>& parts) {
    text = TextBeforeZero(text);
    if (text.size() > LineEntry::kStartMask) throw std::length_error("文本太大");
    // Counting first spares the copies and the spare capacity of a growing vector.
    std::vector<LineEntry> lines;
    lines.reserve(ForEachLine(text, [](std::size_t, std::size_t) {}));
    const bool anyUtf8 = std::any_of(parts.begin(), parts.end(), [](const EncodedPart& part) {
        return part.encoding == TextEncoding::Utf8;
    });
    if (!anyUtf8) {
        ForEachLine(text, [&lines](std::size_t start, std::size_t) {
            lines.push_back(LineEntry{0, start});
        });
        return lines;
    }
    std::size_t next = 0;  // the first part that begins after the line
    std::uint64_t utf8 = 0;
    ForEachLine(text, [&](std::size_t start, std::size_t) {
        while (next < parts.size() && parts[next].start <= start) {
            utf8 = parts[next].encoding == TextEncoding::Utf8 ? LineEntry::kUtf8Bit : 0;
            ++next;
        }
        lines.push_back(LineEntry{0, start | utf8});
    });
    return lines;
}

}  // namespace lanxi
