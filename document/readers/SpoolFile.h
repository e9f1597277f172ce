// Unnamed temporary files for the members of containers: a member must be a
// regular file to be read as a document, and one that has no name vanishes
// with its last descriptor, however the program ends.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/UniqueFd.h"

namespace lanxi::document {

// A new, empty file open for reading and writing in $TMPDIR (else /tmp):
// O_TMPFILE where the file system has it, else mkstemp() and unlink() at
// once. Throws DocumentError with the system's reason.
UniqueFd OpenSpoolFile();

// Writes all of `bytes` at the spool's current offset; throws DocumentError
// (a full disk, say) with the system's reason.
void WriteSpool(int fd, std::string_view bytes);

}  // namespace lanxi::document
