#include "DecimalDigits.h"

#include <charconv>

namespace lanxi::workbook {

DecimalDigits DecimalDigits::Of(double value) {
    DecimalDigits result;
    if (!(value > 0)) return result;
    // "d.dddddddddddddde+XXX": the first digit, then kPrecision - 1 more.
    char text[40];
    const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific,
                                   kPrecision - 1)
                         .ptr;
    int n = 0;
    const char* p = text;
    for (; p != end && *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9') result.digits_[n++] = *p;
    }
    result.count_ = n;
    // The text has no terminating zero: read the exponent up to `end`.
    int exponent = 0;
    const bool negative = p + 1 != end && p[1] == '-';
    for (p += 2; p < end; ++p) exponent = exponent * 10 + (*p - '0');
    result.point_ = (negative ? -exponent : exponent) + 1;
    result.TrimTrailingZeros();
    return result;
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
