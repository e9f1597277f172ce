// A non-negative number as the spreadsheet holds it for display: at most 15
// significant decimal digits, so that a binary double like 2.675 (stored as
// 2.67499999...) is 2.675 and rounds to 2.68 as users expect.
#pragma once

#include <string_view>

namespace lanxi::workbook {

class DecimalDigits {
public:
    static constexpr int kPrecision = 15;

    // `value` must be finite and not negative.
    static DecimalDigits Of(double value);

    // What Of gives for the magnitude of the double nearest to `text`, read
    // from the text alone where it can be: a plain decimal ("-12.50",
    // "0.000123": a sign, digits, a point; no exponent; at most 40 bytes)
    // of at most 15 significant digits, or of 16 or 17 whose digits past the
    // 15th keep clear of a rounding midpoint. Of rounds the double's exact
    // value to 15 digits, and the double lies within about 11 units of the
    // 17th digit of any text that reads as it; so the text rounds alike
    // unless its 16th and 17th digits are 36 to 64. False otherwise.
    static bool FromText(std::string_view text, DecimalDigits& digits);

    // Of(magnitude), or FromText(written) when that tells: `written` is the
    // text `magnitude` was read from (its sign aside), or empty.
    static DecimalDigits Of(double magnitude, std::string_view written) {
        DecimalDigits digits;
        if (!written.empty() && FromText(written, digits)) return digits;
        return Of(magnitude);
    }

    bool IsZero() const { return count_ == 0; }

    // The value is 0.d1d2d3... times ten to the power of Point(): Point() is
    // the number of digits before the decimal point (negative for 0.00x).
    int Point() const { return point_; }
    int Count() const { return count_; }

    // Digit `index` of 0.d1d2...; '0' beyond the significant ones.
    char At(int index) const { return index >= 0 && index < count_ ? digits_[index] : '0'; }

    // Multiplies by ten to the power `exponent` (percent, scaling commas).
    void Shift(int exponent) {
        if (count_ > 0) point_ += exponent;
    }

    // Keeps `decimals` digits after the point, rounding half away from zero
    // on the decimal digits.
    void RoundToDecimals(int decimals) { RoundAt(point_ + decimals); }
    void RoundToSignificant(int significant) { RoundAt(significant); }

private:
    void RoundAt(int kept);
    void TrimTrailingZeros();

    char digits_[kPrecision + 1] = {};
    int count_ = 0;
    int point_ = 0;
};

}  // namespace lanxi::workbook
