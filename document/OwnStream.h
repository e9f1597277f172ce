// A stream of its own over an open file, for libzip or libgsf to own and
// close: they read the very file that was checked, never its path again.
#pragma once

#include <cstdio>

namespace lanxi::document {

// The stream starts at the file's first byte; it shares its offset with
// `fd`. Throws DocumentError when the descriptor cannot be duplicated.
std::FILE* OwnStream(int fd);

}  // namespace lanxi::document
