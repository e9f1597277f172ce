// A cell's displayed text: its value through its number format, as the
// spreadsheet shows it in a Chinese locale.
//
// A format is parsed once and applied to many cells; readers keep one per
// style. A code that cannot be parsed displays like General.
//
// Numbers are taken to 15 significant digits, then rounded half away from
// zero on those decimal digits (2.675 with 0.00 shows 2.68). Month and day
// names, AM/PM are those of zh_CN (3月, 三月, 周三, 星期三, 上午/下午) unless
// an English locale tag such as [$-409] asks otherwise. A date the 1900
// system cannot show (negative, after 9999-12-31) and a number no section's
// condition admits show as "########"; NaN and infinities as "#NUM!".
//
// Sections, as the spreadsheet picks them:
// - A two-section code whose first section has a condition shows the rest
//   through the second; negative numbers keep their minus sign there when
//   the first condition is [=t], or [>t] or [>=t] with t >= 0
//   ([>=10000]0.0,"万";0 shows -25000 as -25000, [=-6]\A0;\B0 shows -5 as
//   -B5), and lose it after any other condition ([<-6]"B"0;"C"0 shows -3
//   as C3).
// - A section whose one date part is an elapsed time ([h], [ss]) shows a
//   negative number with its sign ([h] on -1.2 is -28); other dates and
//   times cannot be negative in the 1900 system. An elapsed time written
//   right after a clock part (HH[M]) makes the code one that shows General.
// - A code that is one text section alone (@"元", "a"@, @@) shows numbers
//   as General. In the text section General stands for the text, like @.
// - A section of tags alone ([Red], [DBNum1]) shows the number as General.
//
// Placeholders:
// - Commas scale by a thousand each when they end the number's
//   placeholders or stand right before the point (#,.#, on 1234567 is 1.2).
// - A fraction's denominator fills its placeholders from the right; unused
//   0 write their zeros before it, unused ? their spaces after it (# 00/00
//   on 1.25 is 1 01/04). When the whole part shows nothing, the text
//   between it and the numerator goes too, unless the numerator starts
//   with ? (# 00/00 on 0.5 is 01/02, # ?/? on 0.5 is " 1/2").
// - The exponent's sign is written right before its digits (0 E+ 0 on 1
//   is 1 E +0).
// - m right after an hour or right before a second is the minute; right
//   after a second too (s:m, ss-m) unless a minute came before it (m-s-m
//   is minute-second-month), otherwise the month.
//
// [DBNum1], [DBNum2] and [DBNum3] write numbers and dates in Chinese
// numerals (ChineseNumerals.h): General and date parts counted with units
// (一万二千三百二十三, 壹万贰仟叁佰贰拾叁), years and placeholders digit by
// digit; an English locale tag ([$-409]) keeps digits. Colours and other
// tags change nothing in the text.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "CellValue.h"

namespace lanxi::workbook {

class NumberFormat {
public:
    NumberFormat();  // General
    explicit NumberFormat(std::string_view code);

    // A built-in format by its number (0 General, 14 the short date, ...);
    // an unknown number gives General.
    static NumberFormat BuiltIn(int id);

    // Appends the cell's displayed text (UTF-8) to `out`. `date1904` picks the
    // workbook's date system.
    void Append(const CellValue& cell, bool date1904, std::string& out) const;
    // The same for a number read from `written` (as std::from_chars reads
    // it), whose digits then need not be worked out of the double.
    void AppendNumber(double value, std::string_view written, bool date1904,
                      std::string& out) const;

    // A text cell's displayed text, as Append gives it for CellKind::Text.
    void AppendText(std::string_view text, std::string& out) const;
    // Whether text cells show as they are (no section for text).
    bool ShowsTextAsIs() const;
    bool IsGeneral() const { return parsed_ == nullptr; }

    std::string Display(const CellValue& cell, bool date1904 = false) const {
        std::string out;
        Append(cell, date1904, out);
        return out;
    }

    struct Parsed;

private:
    std::shared_ptr<const Parsed> parsed_;
};

}  // namespace lanxi::workbook
