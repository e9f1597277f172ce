// The line count that the export shows for a sheet's text: the text is cut
// at each CR LF pair (a lone CR or LF does not cut), and every piece counts
// but a last one that is empty. So text ending in CR LF has as many lines as
// CR LF pairs, text that does not has one more, and empty text has none.
#pragma once

#include <cstdint>
#include <string_view>

namespace lanxi::workbook {

std::int64_t CountTextLines(std::string_view text);

}  // namespace lanxi::workbook
