#include "DecimalDigits.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>

namespace lanxi::workbook {

namespace {

// Reads "d.ddde+XX" (to_chars' scientific form) into its digits and the
// exponent of the first digit; returns how many digits there are.
int ReadScientific(const char* text, const char* end, char* digits, int room, int& exponent) {
    int n = 0;
    const char* p = text;
    for (; p != end && *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9' && n < room) digits[n++] = *p;
    }
    // The text has no terminating zero: read the exponent up to `end`.
    exponent = 0;
    const bool negative = p + 1 != end && p[1] == '-';
    for (p += 2; p < end; ++p) exponent = exponent * 10 + (*p - '0');
    if (negative) exponent = -exponent;
    return n;
}

}  // namespace

DecimalDigits DecimalDigits::Of(double value) {
    DecimalDigits result;
    if (!(value > 0)) return result;
    // The shortest text that reads back as `value` is quick to make, and
    // rounding it to 15 digits rounds `value` itself: a 15-digit midpoint
    // between the two would be a shorter or nearer text of the same value.
    // Only a shortest text that is itself such a midpoint (16 digits ending
    // in 5) leaves the direction to the value's exact digits, and so do
    // subnormal values, too coarse for the argument (5e-324 is 4.94e-324).
    char text[40];
    char digits[24];
    int exponent = 0;
    const char* end =
        std::to_chars(text, text + sizeof text, value, std::chars_format::scientific).ptr;
    const int n = ReadScientific(text, end, digits, static_cast<int>(sizeof digits), exponent);
    if ((n == kPrecision + 1 && digits[kPrecision] == '5') ||
        value < std::numeric_limits<double>::min()) {
        // "d.dddddddddddddde+XXX": the first digit, then kPrecision - 1 more,
        // rounded from the exact binary value.
        end = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific,
                            kPrecision - 1)
                  .ptr;
        result.count_ = ReadScientific(text, end, result.digits_, kPrecision, exponent);
        result.point_ = exponent + 1;
        result.TrimTrailingZeros();
        return result;
    }
    result.count_ = std::min(n, kPrecision + 1);
    std::copy(digits, digits + result.count_, result.digits_);
    result.point_ = exponent + 1;
    result.RoundAt(kPrecision);
    result.TrimTrailingZeros();
    return result;
}

bool DecimalDigits::FromText(std::string_view text, DecimalDigits& digits) {
    constexpr std::size_t kLongest = 40;  // keeps the value far from subnormals
    if (text.empty() || text.size() > kLongest) return false;
    const auto isDigit = [](char c) { return static_cast<unsigned char>(c - '0') <= 9; };
    const char* p = text.data();
    const char* const end = p + text.size();
    if (*p == '-') ++p;
    const char* integer = p;
    while (p < end && isDigit(*p)) ++p;
    const char* const integerEnd = p;
    const char* fraction = p;
    if (p < end && *p == '.') {
        fraction = ++p;
        while (p < end && isDigit(*p)) ++p;
    }
    const char* const fractionEnd = p;
    if (p != end || (integer == integerEnd && fraction == fractionEnd)) return false;

    // The significant digits, leading and trailing zeros left out.
    while (integer < integerEnd && *integer == '0') ++integer;
    int point = static_cast<int>(integerEnd - integer);
    if (point == 0) {
        while (fraction < fractionEnd && *fraction == '0') {
            ++fraction;
            --point;
        }
    }
    char significant[kLongest];
    const auto integerLength = static_cast<std::size_t>(integerEnd - integer);
    const auto fractionLength = static_cast<std::size_t>(fractionEnd - fraction);
    std::memcpy(significant, integer, integerLength);
    std::memcpy(significant + integerLength, fraction, fractionLength);
    int count = static_cast<int>(integerLength + fractionLength);
    while (count > 0 && significant[count - 1] == '0') --count;

    DecimalDigits result;
    if (count == 0) {
        digits = result;  // zero
        return true;
    }
    if (count > kPrecision + 2) return false;
    if (count > kPrecision) {
        // The 16th and 17th digits, in units of the 17th (none is a 0). The
        // double lies within 11.1 such units of the text (half its spacing
        // is at most 2^-53 of it): it rounds to 15 digits as the text does
        // unless the text is that near a midpoint (50).
        const int beyond = (significant[kPrecision] - '0') * 10 +
                           (count > kPrecision + 1 ? significant[kPrecision + 1] - '0' : 0);
        if (beyond >= 36 && beyond <= 64) return false;
    }
    result.count_ = std::min(count, kPrecision + 1);
    result.point_ = point;
    std::copy(significant, significant + result.count_, result.digits_);
    result.RoundAt(kPrecision);
    result.TrimTrailingZeros();
    digits = result;
    return true;
}

void DecimalDigits::TrimTrailingZeros() {
    while (count_ > 0 && digits_[count_ - 1] == '0') --count_;
    if (count_ == 0) point_ = 0;
}

void DecimalDigits::RoundAt(int kept) {
    if (kept >= count_) return;
    if (kept < 0) {
        count_ = 0;
        point_ = 0;
        return;
    }
    const bool up = digits_[kept] >= '5';
    count_ = kept;
    if (up) {
        int i = kept - 1;
        while (i >= 0 && digits_[i] == '9') digits_[i--] = '0';
        if (i >= 0) {
            ++digits_[i];
        } else {
            // 9.99 became 10.0: one digit more before the point.
            digits_[0] = '1';
            count_ = 1;
            ++point_;
        }
    }
    TrimTrailingZeros();
}

}  // namespace lanxi::workbook
