// Cell values as the binary workbook formats store them (.xls, .xlsb): the
// packed RK number and the one-byte error code.
#pragma once

#include <cstdint>

namespace lanxi::workbook {

// An RK value: a 30-bit integer or the top 30 bits of a double, perhaps to
// be divided by 100.
double RkNumber(std::uint32_t rk);

// The text of an error code ("#DIV/0!"); an unknown code is "#N/A".
const char* ErrorCodeText(std::uint8_t code);

}  // namespace lanxi::workbook
