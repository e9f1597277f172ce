// OOXML writes characters that XML cannot carry (control characters, a CR
// that must survive line-end normalisation) as "_xHHHH_", and a literal
// "_x" that would read as such an escape as "_x005F_x...".
#pragma once

#include <string>

namespace lanxi::workbook {

// Replaces every "_xHHHH_" in `text` by the UTF-8 form of U+HHHH; two
// escapes of a UTF-16 surrogate pair ("_xD840__xDC00_") by the one character
// they make. Escapes of a lone surrogate or of U+0000 become U+FFFD.
void DecodeOoxmlEscapes(std::string& text);

}  // namespace lanxi::workbook
