#pragma once

#include <string>
#include <string_view>

namespace lanxi {

// `saveDirectory` immediately followed by the file name of `currentFile`
// (after its last "/") with the last "." and what follows replaced by ".txt",
// or ".txt" appended when the name has no ".". Nothing is put between the
// two: a save directory chosen in the window ends in "/". Works on bytes:
// "/" and "." are never the second byte of a code page 936 character.
std::string OutputPath(std::string_view saveDirectory, std::string_view currentFile);

}  // namespace lanxi
