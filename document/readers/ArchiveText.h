// The members of an archive (zip, tar, tar.gz, gz), each handed to
// `members` at depth + 1; the archive's total inflated size and member
// count are bounded. Throws DocumentError.
#pragma once

#include "TextSink.h"

namespace lanxi::document {

// `fd` is a regular file open for reading at offset 0; it is not closed.
// `depth` is the archive's own nesting depth (0 for a file given by the user).
void ReadArchiveText(int fd, TextSink& sink, const MemberReader& members, int depth);

}  // namespace lanxi::document
