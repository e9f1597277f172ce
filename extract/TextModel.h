// The program's text model: files are bytes; the text ends at the first zero
// byte; lines are cut at CR LF, a lone CR and a lone LF; a last line without a
// line end counts, and a line end at the very end adds no empty line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lanxi {

using SourceLines = std::vector<std::string>;

// The lines of `bytes` by the text model (everything from the first zero byte on is ignored).
SourceLines SplitLines(std::string_view bytes);

}  // namespace lanxi
