// Sorts lines by LineCollator's order. Each line's sort key is made once;
// only the first 11 bytes of it are kept with the line, and the lines whose
// first 11 bytes tie get their whole keys made again, group by group, so
// that the keys of all lines are never held at once.
#pragma once

#include <string_view>
#include <vector>

#include "LineCollator.h"
#include "LineEntry.h"
#include "SortKeys.h"

namespace lanxi {

// `lines` are lines of `text` that are all different once letter case is
// ignored (KeepFirstOfEachLine) and in the order of their starts;
// afterwards they are in ascending order. With `keep`, the whole keys that
// were made are kept there for the lines' run.
void SortByCollation(std::string_view text, const LineCollator& collator,
                     std::vector<LineEntry>& lines, SortKeys* keep = nullptr);

}  // namespace lanxi
