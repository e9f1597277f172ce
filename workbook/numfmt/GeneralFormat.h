// The General format: what a cell shows when nothing else is asked for.
//
// At most 11 characters, the minus sign not counted: integers of up to 11
// digits whole; decimals rounded to fit; values from 1E+11 up, and small
// values that would lose digits in fixed form, in scientific form such as
// 1.23457E+11 or 1.23457E-05 (mantissa without trailing zeros, exponent of
// at least two digits).
#pragma once

#include <string>
#include <string_view>

namespace lanxi::workbook {

// `value` must be finite. -0 shows as 0.
// `written`, when not empty, is the text `value` was read from
// (DecimalDigits::Of).
void AppendGeneral(double value, std::string& out, std::string_view written = {});

}  // namespace lanxi::workbook
