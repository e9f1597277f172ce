// The names of --files-from and --files0-from: one a line, or each ended by
// a NUL byte (as `find -print0` writes them, so a name may hold a line
// break). Empty names are skipped; a name's bytes are kept as they are.
#pragma once

#include <string>
#include <vector>

namespace lanxi::cli {

// Reads the list at `listPath` ("-": the standard input; a pipe such as
// `<(find …)` is read as a stream) into `names`. Returns an error message,
// empty when the list was read.
std::string ReadFileList(const std::string& listPath, char separator,
                         std::vector<std::string>& names);

}  // namespace lanxi::cli
