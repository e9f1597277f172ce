// Temporary files that have no name: nothing of them can be seen or left
// behind, however the program ends, and their space is given back when the
// last descriptor closes.
#pragma once

#include <string>

namespace lanxi {

// $TMPDIR, or /tmp when it is unset or empty.
std::string TemporaryFolder();

// A new file in `folder` opened for reading and writing, without a name
// (O_TMPFILE); on a file system without unnamed files, a named one removed
// at once, with no signal let in between. Returns -1 with errno set.
int OpenUnnamedFile(const std::string& folder);

}  // namespace lanxi
