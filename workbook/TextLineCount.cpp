#include "TextLineCount.h"

#include <cstring>

namespace lanxi::workbook {

std::int64_t CountTextLines(std::string_view text) {
    std::int64_t pairs = 0;
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    // Every LF is a candidate; memchr keeps a sheet of hundreds of megabytes quick.
    for (const char* p = begin; p < end;) {
        const auto* lf =
            static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
        if (lf == nullptr) break;
        if (lf > begin && lf[-1] == '\r') ++pairs;
        p = lf + 1;
    }
    const bool endsWithPair = text.size() >= 2 && text.substr(text.size() - 2) == "\r\n";
    return text.empty() || endsWithPair ? pairs : pairs + 1;
}

}  // namespace lanxi::workbook
