/*
 * Writes numbers the way the spreadsheet's General format does, within 11 characters: fixed form
 * while the decimal exponent is at most 10, rounding decimals to fit, and scientific form with 6
 * or 5 significant digits otherwise. AppendGeneral takes a double, AppendGeneralOfText takes
 * decimal text, and both go through AppendGeneralDigits. GeneralShowsAsWritten tells whether a
 * decimal text is already what General would show.
 */
#include "GeneralFormat.h"

#include <cmath>
#include <cstdlib>

#include "DecimalDigits.h"

namespace lanxi::workbook {

namespace {

constexpr int kWidth = 11;
constexpr int kLargestFixedExponent = 10;  // 99,999,999,999 is 11 digits
// Numbers from 1E-4 up to 1 that do not fit are rounded to fixed form, e.g. 0.000123456789012 to 9
// decimals, instead of switching to scientific.
constexpr int kSmallestRoundedExponent = -4;

void AppendFixed(const DecimalDigits& digits, std::string& out) {
    const int point = digits.Point();
    if (point <= 0) {
        out += '0';
    } else {
        for (int i = 0; i < point; ++i) out += digits.At(i);
    }
    if (digits.Count() > point) {
        out += '.';
        for (int i = point; i < digits.Count(); ++i) out += digits.At(i);
    }
}

void AppendScientific(DecimalDigits digits, std::string& out) {
    // A three-digit exponent leaves one digit less for the mantissa.
    const int exponentBefore = digits.Point() - 1;
    digits.RoundToSignificant(std::abs(exponentBefore) >= 99 ? 5 : 6);
    // Read again because rounding can carry into a new digit, e.g. 9.9999996E+20 becomes 1E+21.
    const int exponent = digits.Point() - 1;
    out += digits.At(0);
    if (digits.Count() > 1) {
        out += '.';
        for (int i = 1; i < digits.Count(); ++i) out += digits.At(i);
    }
    out += exponent < 0 ? "E-" : "E+";
    const int magnitude = std::abs(exponent);
    // The exponent always has at least two digits (E+05) and a third only from 100 on (E-100).
    if (magnitude < 10) out += '0';
    if (magnitude >= 100) out += static_cast<char>('0' + magnitude / 100);
    if (magnitude >= 10) out += static_cast<char>('0' + magnitude / 10 % 10);
    out += static_cast<char>('0' + magnitude % 10);
}

// What General shows for a number of these digits, negative or not.
void AppendGeneralDigits(bool negative, DecimalDigits digits, std::string& out) {
    if (digits.IsZero()) {
        out += '0';
        return;
    }
    if (negative) out += '-';
    const int exponent = digits.Point() - 1;
    if (exponent > kLargestFixedExponent) return AppendScientific(digits, out);
    if (exponent >= 0) {
        // Digits and the point share the width.
        digits.RoundToDecimals(exponent >= kWidth - 2 ? 0 : kWidth - 2 - exponent);
        // Rounding 99999999999.6 carries to twelve digits, which no longer fit.
        if (digits.Point() - 1 > kLargestFixedExponent) return AppendScientific(digits, out);
        return AppendFixed(digits, out);
    }
    // "0." and the zeros after the point come first.
    const int fixedLength = 1 - exponent + digits.Count();
    if (fixedLength <= kWidth) return AppendFixed(digits, out);
    if (exponent >= kSmallestRoundedExponent) {
        digits.RoundToDecimals(kWidth - 2);
        return AppendFixed(digits, out);
    }
    AppendScientific(digits, out);
}

bool IsDigits(std::string_view text) {
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return !text.empty();
}

}  // namespace

void AppendGeneral(double value, std::string& out, std::string_view written) {
    AppendGeneralDigits(value < 0, DecimalDigits::Of(std::fabs(value), written), out);
}

bool GeneralShowsAsWritten(std::string_view text) {
    const bool negative = !text.empty() && text.front() == '-';
    if (negative) text.remove_prefix(1);
    // Over 11 characters, not counting the sign, never matches General's width.
    if (text.size() > static_cast<std::size_t>(kWidth)) return false;
    const std::size_t point = text.find('.');
    const std::string_view integer = text.substr(0, point);
    // Leading zeros such as "007" and an empty integer part such as ".5" are rejected.
    if (!IsDigits(integer) || (integer[0] == '0' && integer.size() > 1)) return false;
    // General shows zero without a sign, so "-0" is rejected.
    if (point == std::string_view::npos) return integer != "0" || !negative;
    // Fixed form fits the width, up to 9 digits before the point and from
    // 0.000000001 on, without rounding.
    const std::string_view fraction = text.substr(point + 1);
    // A trailing zero or an empty fraction ("1.", "1.50") is not what General shows.
    return IsDigits(fraction) && fraction.back() != '0';
}

bool AppendGeneralOfText(std::string_view text, std::string& out) {
    DecimalDigits digits;
    if (!DecimalDigits::FromText(text, digits)) return false;
    AppendGeneralDigits(!text.empty() && text.front() == '-', digits, out);
    return true;
}

}  // namespace lanxi::workbook
