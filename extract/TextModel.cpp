/*
 * Splits bytes into lines by the text model: the text stops at its first zero byte, and each CR
 * LF, lone CR or lone LF ends a line.
 */
#include "TextModel.h"

#include <cstring>

namespace lanxi {

SourceLines SplitLines(std::string_view bytes) {
    if (const void* zero = std::memchr(bytes.data(), 0, bytes.size())) {
        bytes = bytes.substr(
            0, static_cast<std::size_t>(static_cast<const char*>(zero) - bytes.data()));
    }
    SourceLines lines;
    std::size_t start = 0;
    const std::size_t n = bytes.size();
    for (std::size_t i = 0; i < n; ++i) {
        const char c = bytes[i];
        if (c != '\r' && c != '\n') continue;
        lines.emplace_back(bytes.substr(start, i - start));
        // A CR followed by LF is one break; a CR as the very last byte ends its line alone.
        if (c == '\r' && i + 1 < n && bytes[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < n) lines.emplace_back(bytes.substr(start));
    return lines;
}

}  // namespace lanxi
