// Writers of one format section for one value. The caller has chosen the
// section and written any minus sign; the writers get the magnitude.
#pragma once

#include <string>
#include <string_view>

#include "FormatCode.h"

namespace lanxi::workbook {

// Writes a token whose text does not depend on the value (literal text, a
// fixed denominator, %, the fraction bar). Returns false for other tokens.
bool AppendFixedText(const NumberFormat::Parsed& format, const FormatToken& token,
                     std::string& out);

// Number, Scientific and Fraction sections. `magnitude` is finite, >= 0.
// `written`, when not empty, is the text the number was read from
// (DecimalDigits::Of).
void AppendNumberSection(const NumberFormat::Parsed& format, const FormatSection& section,
                         double magnitude, std::string& out, std::string_view written = {});

// Date sections. Returns false, writing nothing, when the value is no date.
bool AppendDateSection(const NumberFormat::Parsed& format, const FormatSection& section,
                       double serial, bool date1904, std::string& out);

}  // namespace lanxi::workbook
