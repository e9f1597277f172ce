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

// Whether General shows the number `text` reads as (std::from_chars) as
// `text` itself: a plain decimal of at most 11 characters besides its minus
// sign, written as General writes it (no leading zero but a lone one before
// the point, no trailing zero after it, not "-0").
bool GeneralShowsAsWritten(std::string_view text);

// Appends what AppendGeneral shows for the number `text` reads as, working
// from the text alone (DecimalDigits::FromText); false, with nothing
// appended, when the text does not tell and the double must be read.
bool AppendGeneralOfText(std::string_view text, std::string& out);

}  // namespace lanxi::workbook
