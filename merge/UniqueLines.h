// Drops every line that is the same as an earlier one once letter case is
// ignored, keeping the first of each group with its own bytes.
#pragma once

#include <string_view>
#include <vector>

#include "LineEntry.h"

namespace lanxi {

// `lines` are lines of `text` in text order; afterwards they are the first of
// each group, still in text order. Throws std::length_error beyond 2^32 - 2
// distinct lines.
void KeepFirstOfEachLine(std::string_view text, std::vector<LineEntry>& lines);

}  // namespace lanxi
