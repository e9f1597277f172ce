// Text for a terminal line. File names are the file system's bytes and may
// hold a line break, an escape sequence or bytes that are not UTF-8 (names
// from Windows archives in GBK); printed as they are, they would split one
// message over several lines, move the cursor, or show as garbage.
#pragma once

#include <string>
#include <string_view>

namespace lanxi::cli {

// `bytes` with every UTF-8 character that prints kept as it is, and each
// control character (C0, DEL, C1) and each byte that is not part of a valid
// UTF-8 character written as an escape: "\n", "\r", "\t", or "\xHH".
std::string PrintableText(std::string_view bytes);

}  // namespace lanxi::cli
