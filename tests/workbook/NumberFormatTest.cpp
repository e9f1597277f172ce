// Displayed text of cells: (format code, value, text) as a spreadsheet in a
// Simplified Chinese locale shows them.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "workbook/numfmt/DecimalDigits.h"
#include "workbook/numfmt/FormatCode.h"
#include "workbook/numfmt/GeneralFormat.h"
#include "workbook/numfmt/NumberFormat.h"

namespace lanxi::workbook {
namespace {

// The 15 digits are taken from the shortest text of a value where they can
// be: they must be those of rounding the exact binary value, carries and
// 16-digit midpoints (1234567890123465) included.
TEST(DecimalDigits, MatchRoundingTheExactValue) {
    std::vector<double> values = {1234567890123455.0,
                                  1234567890123465.0,
                                  9007199254740993.0,
                                  2.675,
                                  0.1,
                                  0.3,
                                  1.0 / 3,
                                  9.999999999999999,
                                  99999999999999.95,
                                  1e-300,
                                  5e-324,
                                  2.5e-320,
                                  2.2250738585072014e-308,
                                  1.7976931348623157e308,
                                  68188.25999999999};
    std::mt19937_64 random(20261217);
    for (int i = 0; i < 100000; ++i) {
        const double any = std::bit_cast<double>(random() >> 1);
        if (std::isfinite(any) && any > 0) values.push_back(any);
        values.push_back(static_cast<double>(random() % 1000000000) / 100);
        values.push_back(static_cast<double>(random() >> 9));  // 16 and 17 digits
    }
    for (const double value : values) {
        char text[40];
        const char* end =
            std::to_chars(text, text + sizeof text, value, std::chars_format::scientific,
                          DecimalDigits::kPrecision - 1)
                .ptr;
        std::string digits;
        const char* p = text;
        for (; *p != 'e'; ++p) {
            if (*p != '.') digits += *p;
        }
        while (digits.back() == '0') digits.pop_back();
        int exponent = 0;
        std::from_chars(p + (p[1] == '+' ? 2 : 1), end, exponent);

        const DecimalDigits got = DecimalDigits::Of(value);
        std::string gotDigits;
        for (int i = 0; i < got.Count(); ++i) gotDigits += got.At(i);
        ASSERT_EQ(gotDigits, digits) << text;
        ASSERT_EQ(got.Point(), exponent + 1) << text;
    }
}

std::string DigitsOf(const DecimalDigits& digits) {
    std::string text;
    for (int i = 0; i < digits.Count(); ++i) text += digits.At(i);
    return text + " point " + std::to_string(digits.Point());
}

// Reading the digits off the text a number was written as must give what
// working them out of the double gives, near rounding midpoints and carries
// too; and it must take most texts, or it spares nothing.
TEST(DecimalDigits, FromTextAgreesWithTheDouble) {
    std::vector<std::string> texts = {"1000000000000005",
                                      "1000000000000015",
                                      "1234567890123465",
                                      "0.30000000000000004",
                                      "9.999999999999999",
                                      "99999999999999.95",
                                      "999999999999999.5",
                                      "68188.25999999999",
                                      "11834.28571428571",
                                      "2.675",
                                      "-0",
                                      "0.000",
                                      ".5",
                                      "5.",
                                      "007.50",
                                      "-0.000123",
                                      "123456789012345678",
                                      "12345678901234567000",
                                      "1e5",
                                      "1.2.3",
                                      "",
                                      "-",
                                      "."};
    std::mt19937_64 random(20261217);
    char buffer[64];
    for (int i = 0; i < 20000; ++i) {
        const double any = std::bit_cast<double>(random() >> 1);
        const double money = static_cast<double>(random() % 10000000000) / 100;
        const double ratio = static_cast<double>(random() % 1000000) / 7;
        for (const double value : {any, money, ratio, -ratio}) {
            if (!std::isfinite(value)) continue;
            texts.emplace_back(
                buffer,
                std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed).ptr);
            for (int precision : {15, 16, 17}) {
                std::snprintf(buffer, sizeof buffer, "%.*g", precision, value);
                texts.emplace_back(buffer);
            }
        }
        // Any digits at any place: 1 to 19 of them, the point anywhere.
        std::string digits = std::to_string(random() % 10000000000000000000ull);
        digits.resize(1 + random() % digits.size());
        const int at = static_cast<int>(random() % (digits.size() + 1));
        texts.push_back((random() % 2 ? "-" : "") + digits.substr(0, at) + "." + digits.substr(at));
        texts.push_back("0.000" + digits);
    }
    std::size_t taken = 0, plain = 0;
    for (const std::string& text : texts) {
        double value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        const bool number = error == std::errc() && end == text.data() + text.size();
        DecimalDigits digits;
        const bool took = DecimalDigits::FromText(text, digits);
        if (!number) {
            EXPECT_FALSE(took) << text;
            continue;
        }
        if (text.find_first_of("eE") == std::string::npos && text.size() <= 40) ++plain;
        if (!took) continue;
        ++taken;
        ASSERT_EQ(DigitsOf(digits), DigitsOf(DecimalDigits::Of(std::fabs(value)))) << text;
    }
    EXPECT_GT(taken, plain * 3 / 4);
}

struct Case {
    const char* code;
    double value;
    const char* shown;
};

CellValue Number(double value) {
    CellValue cell;
    cell.kind = CellKind::Number;
    cell.number = value;
    return cell;
}

// Codes of placeholders alone are written without walking their tokens;
// the same code with a literal "|" after the first section's placeholders
// is walked. Both must show every value alike, but for the "|": carries,
// grouping, padding, huge and tiny numbers.
TEST(NumberFormat, PlainPlaceholdersShowAsTheTokenWalkDoes) {
    const char* codes[] = {
        "0",    "0.00",   "#,##0", "#,##0.00",     "#,##0.000",   "00000",       "#,##0.",
        "#.00", "###0.0", "#,###", "0.0000000000", "#,#00,000.0", "#,##0.00;-0", "0.00;[Red]0.00"};
    std::vector<double> values = {
        0,    0.5,     -0.5,  9.995,    99999.995, 1234567.891, -1234.5, 1e15,
        1e20, 1.5e300, 1e-10, 0.004999, 2.675,     999.9999,    1000,    123456789012345678.0};
    std::mt19937_64 random(20261217);
    for (int i = 0; i < 2000; ++i) {
        values.push_back(static_cast<double>(random() % 10000000000) / 1000 - 5000000);
        const double any = std::bit_cast<double>(random());
        if (std::isfinite(any)) values.push_back(any);
    }
    for (const std::string code : codes) {
        const std::size_t first = std::min(code.find(';'), code.size());
        const std::string walked = code.substr(0, first) + "\"|\"" + code.substr(first);
        ASSERT_TRUE(ParseFormatCode(code)->sections[0].plainFixed) << code;
        ASSERT_FALSE(ParseFormatCode(walked)->sections[0].plainFixed) << walked;
        const NumberFormat plain(code), walk(walked);
        for (const double value : values) {
            // Negative numbers go to the second section, when there is one.
            const bool firstSection = value >= 0 || first == code.size();
            ASSERT_EQ(plain.Display(Number(value)) + (firstSection ? "|" : ""),
                      walk.Display(Number(value)))
                << code << " on " << value;
        }
    }
}

CellValue Text(const char* text) {
    CellValue cell;
    cell.kind = CellKind::Text;
    cell.text = text;
    return cell;
}

template <std::size_t N>
void ExpectShown(const Case (&cases)[N], bool date1904 = false) {
    for (const Case& c : cases) {
        EXPECT_EQ(NumberFormat(c.code).Display(Number(c.value), date1904), c.shown)
            << "code '" << c.code << "' value " << c.value;
    }
}

// Seconds since midnight as a fraction of a day.
constexpr double Time(int hours, int minutes, double seconds) {
    return (hours * 3600 + minutes * 60 + seconds) / 86400;
}

TEST(GeneralFormat, FitsElevenCharactersBesidesTheSign) {
    const Case cases[] = {
        {"General", 0, "0"},
        {"General", -0.0, "0"},
        {"General", 1, "1"},
        {"General", -1, "-1"},
        {"General", 12345678901, "12345678901"},
        {"General", -12345678901, "-12345678901"},
        {"General", 12345678901.5, "12345678902"},
        {"General", 123456789012, "1.23457E+11"},
        {"General", 100000000000, "1E+11"},
        {"General", 99999999999.5, "1E+11"},
        {"General", 999999999999997, "1E+15"},
        {"General", -123456789012, "-1.23457E+11"},
        {"General", 0.1 + 0.2, "0.3"},
        {"General", 1.0 / 3, "0.333333333"},
        {"General", -1.0 / 3, "-0.333333333"},
        {"General", 2.0 / 3, "0.666666667"},
        {"General", 3.14159265358979, "3.141592654"},
        {"General", 123456.789012, "123456.789"},
        {"General", 0.9999999999, "1"},
        {"General", 0.0001234, "0.0001234"},
        {"General", 0.0001234567, "0.000123457"},
        {"General", 0.00001234567, "1.23457E-05"},
        {"General", 0.0000012345, "1.2345E-06"},
        {"General", 0.000012345, "0.000012345"},
        {"General", 1e-9, "0.000000001"},
        {"General", 1e-10, "1E-10"},
        {"General", 1.23456789e98, "1.23457E+98"},
        {"General", 1.23456789e99, "1.2346E+99"},
        {"General", 1e100, "1E+100"},
        {"General", 1.5e-300, "1.5E-300"},
        {"", 2.5, "2.5"},
        {"general", 2.5, "2.5"},
    };
    ExpectShown(cases);
}

// General shown from a number's text must be what it shows for the double
// the text reads as; `asWritten` says which texts it shows unchanged, so
// that the shortcut is taken where it can be.
TEST(GeneralFormat, ShownFromTheTextAsFromTheDouble) {
    const struct {
        const char* text;
        bool asWritten;
    } cases[] = {
        {"0", true},
        {"-0", false},
        {"-0.0", false},
        {"12.5", true},
        {"-12.5", true},
        {"0.5", true},
        {"-0.5", true},
        {"1.50", false},
        {"007", false},
        {"00.5", false},
        {".5", false},
        {"5.", false},
        {"0.000000001", true},
        {"0.0000000001", false},
        {"0.1234567891", false},
        {"999999999.9", true},
        {"9999999999.9", false},
        {"99999999999.5", false},
        {"12345678901", true},
        {"-12345678901", true},
        {"123456789012", false},
        {"3.14159265358979", false},
        {"123456789012345", false},
        {"1234567890123456", false},
        {"12345678901234567", false},
        {"0.30000000000000004", false},
        {"2142.8571428571427", false},
        {"1.0000000000000002", false},
        {"1e5", false},
        {"1E-7", false},
        {"-1.5E+300", false},
    };
    for (const auto& c : cases) {
        const std::string_view text = c.text;
        double value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        ASSERT_TRUE(error == std::errc() && end == text.data() + text.size()) << text;
        std::string expected;
        AppendGeneral(value, expected);
        EXPECT_EQ(GeneralShowsAsWritten(text), c.asWritten) << text;
        if (c.asWritten) {
            EXPECT_EQ(expected, text);
        }
        std::string shown;
        if (AppendGeneralOfText(text, shown)) {
            EXPECT_EQ(shown, expected) << text;
        }
    }
}

TEST(NumberFormat, DigitPlaceholdersAndRounding) {
    const Case cases[] = {
        {"0", 2.5, "3"},
        {"0", -2.5, "-3"},
        {"0", 0.4, "0"},
        {"0", -0.4, "-0"},
        {"0.00", 2.675, "2.68"},  // the double is 2.67499999...
        {"0.00", 1.005, "1.01"},
        {"0.00", -1.005, "-1.01"},
        {"0.00", 0, "0.00"},
        {"#.##", 0.5, ".5"},
        {"0.#", 5, "5."},
        {"0.0#", 1.5, "1.5"},
        {"0.0#", 1.25, "1.25"},
        {".00", 12.5, "12.50"},
        {"00000", 123, "00123"},
        {"???.??", 1.5, "  1.5 "},
        {"000-0000", 1234567, "123-4567"},
        {"00000-0000", 12345.6789, "00001-2346"},
        {"###\\###\\##0.00", 101, "#1#01.00"},
        {"#0.#", 0, "0."},
        {"#.##", 0, "."},
        {"0.##", 1.007, "1.01"},
        {"0.0#", 0.0012345, "0.0"},
        {"** #,###,#00,000.00,**", 1234567.89, " 01,234.57"},
        {"\\,##.??", 15, ",15.  "},
        {"\"-\"0.00", -3.14159, "--3.14"},
        {"0", 123456789012345678.0, "123456789012346000"},  // 15 digits
        {"0.000", 1e20, "100000000000000000000.000"},
        {"0", 1e-20, "0"},
        {"#", 0, ""},
    };
    ExpectShown(cases);
}

TEST(NumberFormat, ThousandsScalingAndPercent) {
    const Case cases[] = {
        {"#,##0", 1234567, "1,234,567"},
        {"#,##0", 0, "0"},
        {"#,##0", 999.5, "1,000"},
        {"#,##0.00", -1234.5, "-1,234.50"},
        {"#,###", 0, ""},
        {"0,000", 5, "0,005"},
        {"#,##0,", 1234567, "1,235"},
        {"0,", 1234567.89, "1235"},
        {"0,,,", 1234567.89, "0"},
        {"0,0,,0", 1234567.89, "1,234,568"},
        {"0,x", 1234567.89, "1235x"},
        {"0,x,", 1234567.89, "1235x,"},
        {"0,x0", 1234567.89, "123456x8"},
        {"0 , 0", 1234567.89, "123456 , 8"},
        {"0.,", 1234567.89, "1235."},
        {"0.0,0", 1234567.89, "1234567.89"},
        {"0.0,0,", 1234567.89, "1234.57"},
        {"0,0 0/0", 1234567.89, "1,234,567 8/9"},
        {"0.0,,", 1234567, "1.2"},
        {"#,.#,", 1234567, "1.2"},  // right before the point a comma scales too
        {"0,.0", 1234567, "1234.6"},
        {"#,##0,,\"百万\"", 1234567, "1百万"},
        {"0%", 0.125, "13%"},
        {"0.00%", 0.00125, "0.13%"},
        {"0\\%", 5, "5%"},
        {"#,##0.00\"元\"", 1234.5, "1,234.50元"},
    };
    ExpectShown(cases);
}

TEST(NumberFormat, Scientific) {
    const Case cases[] = {
        {"0.00E+00", 12345, "1.23E+04"},
        {"0.00E+00", 0.00012345, "1.23E-04"},
        {"0.00E+00", 0, "0.00E+00"},
        {"0.00E+00", -12345, "-1.23E+04"},
        {"0.00E+00", 1e100, "1.00E+100"},
        {"0.00E-00", 12345, "1.23E04"},
        {"0.00E-00", 0.00012345, "1.23E-04"},
        {"0.0E+0", 999.99, "1.0E+3"},
        {"0E+0", 5, "5E+0"},
        {"0.E+00", 9.59999, "1.E+01"},
        {"00.E+00", 959.999, "10.E+02"},
        {"00.0E+00", 100, "01.0E+02"},
        {"000.0E+00", 1000, "001.0E+03"},
        {"##0.0E+0", 12345, "12.3E+3"},
        {"##0.0E+0", 1234567, "1.2E+6"},
        {"##0.0E+0", 0.001234, "1.2E-3"},
        {"##0.0E+0", 123456, "123.5E+3"},
        {"0 E+ 0", 1, "1 E +0"},  // the sign goes with the digits
        {"0.0E- 00", 0.00012345, "1.2E -04"},
    };
    ExpectShown(cases);
}

TEST(NumberFormat, Fractions) {
    const Case cases[] = {
        {"# ?/?", 1.5, "1 1/2"},       {"# ?/?", 0.3, " 2/7"},  // the double is just below 0.3
        {"# ?/?", 1.3, "1 1/3"},                                // and this one just above
        {"# ?/?", -1.2, "-1 1/5"},     {"# ?/?", 1, "1    "},
        {"# ?/?", 1.96, "2    "},      {"# ?\?/??", 12.34, "12 17/50"},
        {"# ?\?/??", 0.75, "  3/4 "},  {"# ?/8", 12.34, "12 3/8"},
        {"# ?\?/16", 2.96, "2 15/16"}, {"# ?/2", 1.75, "2    "},
        {"# ?\?/100", 1, "1       "},  {"?/?", 0, "0/1"},
        {"?\?/??", 12.3, "123/10"},    {"?\?/??", 1, " 1/1 "},
        {"0 0/0", 1, "1 0/1"},         {"# #/#", 1, "1"},
        {"# 00/00", 1.25, "1 01/04"},  // denominators pad with 0 on the left
        {"0/000", 0.75, "3/004"},      {"# ?00/?00", 1.5, "1  01/02 "},
        {"# 00/00", 0.5, "01/02"},  // no whole part: the space goes with it
        {"# #?/##", 0.5, "1/2"},       {"# ?/0?", 0.5, " 1/02"},
        {"? ?/?", 0, "0    "},         {"0/0", 12.345, "37/3"},
    };
    ExpectShown(cases);
}

TEST(NumberFormat, LiteralsSpacingAndIgnoredTags) {
    const Case cases[] = {
        {"\"abc\"", 5, "abc"},
        {"\"abc\"", -5, "-abc"},
        {"\\A0", 5, "A5"},
        {"_(0_)", 5, " 5 "},
        {"*-0", 5, "5"},
        {"0 \"件\"", 3, "3 件"},
        {"0件", 3, "3件"},
        {"\"¥\"#,##0.00", 1234.5, "¥1,234.50"},
        {"[$¥-804]#,##0.00", 1234.5, "¥1,234.50"},
        {"[$-804]0.0", 2, "2.0"},
        {"[Red]0.00", 1, "1.00"},
        {"[Color10]0", 1, "1"},
        {"General\"元\"", 12.5, "12.5元"},
        {"[Red]General", -3, "-3"},
        {"@", 12.5, "12.5"},
        {"[Red]", -3, "-3"},  // tags alone show General
        // A format of a text section alone leaves numbers General.
        {"@\"元\"", 5, "5"},
        {"\"a\"@", -26, "-26"},
        {"@@", 1, "1"},
        {"0.00_);(0.00)", 1.5, "1.50 "},
        {"0.00_);(0.00)", -1.5, "(1.50)"},
    };
    ExpectShown(cases);
}

TEST(NumberFormat, SectionsAndConditions) {
    const Case cases[] = {
        {"0;(0)", -5, "(5)"},
        {"0;(0)", 0, "0"},
        {"0;(0);\"零\"", 0, "零"},
        {"0;(0);\"零\"", -0.001, "(0)"},
        {"0;-0;;@", 0, ""},
        {";;;", 5, ""},
        {"General;-General", -3, "-3"},
        {"[Red]0.00;[Blue]-0.00", -1.5, "-1.50"},
        {"[<100]0;0.00", 50, "50"},
        {"[<100]0;0.00", 150, "150.00"},
        {"[>=100]\"A\"0;[<=-100]\"B\"0;\"C\"0", 6.3, "C6"},
        {"[>=100]\"A\"0;[<=-100]\"B\"0;\"C\"0", -6.3, "-C6"},
        {"[>=100]\"A\"0;[<=-100]\"B\"0;\"C\"0", -150, "B150"},
        {"[>6]\"A\"0;[<-6]\"B\"0", -6.3, "B6"},
        {"[<=0]\"B\"0", -6.3, "-B6"},
        {"[<=0]\"B\"0", 6.3, "6.3"},
        {"[<=-100]\"B\"0;\"C\"0", -6.3, "C6"},
        {"\"A-\"0;[<0]\"B-\"0;\"C-\"0", -10, "B-10"},
        {"\"A-\"0;[<0.5]\"B-\"0;\"C-\"0", 0, "B-0"},
        {"[>=100]\"A\"0;[<=-100]\"B\"0", 6.3, "########"},
        // After a first section for numbers at or above a threshold of zero
        // or more, an unconditioned second one shows the rest with the sign.
        {"[>=10000]0.0,\"万\";0", -25000, "-25000"},
        {"[>=10000]0.0,\"万\";0", 25000, "25.0万"},
        {"[>=1000]#,##0,\"K\";0", -1500, "-1500"},
        {"[>=1]0;0", -2, "-2"},
        {"[=0]\"零\";0", -2, "-2"},
        {"[<-6]\"B\"0;\"C\"0", -3, "C3"},
        {"[<>-5]\"B\"0;\"C\"0", -5, "C5"},
        {"[>-5]\"B\"0;\"C\"0", -6, "C6"},
        {"[<-25]General;[>25]General;General;General", -26, "26"},
        {"[<-25]General;[>25]General;General;General", -1, "-1"},
        {"[=50]General;000", 51, "051"},
        {"[<=9999999]###-####;(###) ###-####", 2813308004, "(281) 330-8004"},
        {"\"foo\";\"bar\";@", 0, "foo"},
        {"((;@", -1, "-(("},
        {"[h]:mm:ss;@", 2.9999999999999996, "72:00:00"},
        // After [=t] the rest keeps its sign, whatever t.
        {"[=-6]\\A0;\\B0", -5, "-B5"},
        {"[=-6]\\A0;\\B0", -6, "A6"},
        {"[=-6]\\A0;\\B0", 5, "B5"},
    };
    ExpectShown(cases);
}

// [DBNum1] lower case, [DBNum2] capitals, [DBNum3] full width. General
// counts with units; placeholders replace digit by digit.
TEST(NumberFormat, ChineseNumeralTags) {
    const Case cases[] = {
        {"[DBNum1][$-804]General", 12323, "一万二千三百二十三"},
        {"[DBNum2][$-804]General", 12323, "壹万贰仟叁佰贰拾叁"},
        {"[DBNum3][$-804]General", 12323, "１万２千３百２十３"},
        {"[DBNum2][$-804]General", 123, "壹佰贰拾叁"},
        {"[DBNum2][$-804]General\"元\"", 1234, "壹仟贰佰叁拾肆元"},
        {"[DBNum1]General", 12, "十二"},  // no one before ten at the start
        {"[DBNum2]General", 12, "壹拾贰"},
        {"[DBNum1]General", 10, "十"},
        {"[DBNum1]General", 100012, "十万○一十二"},
        {"[DBNum1]General", 100010001, "一亿○一万○一"},  // one zero for each gap
        {"[DBNum1]General", 10001000, "一千万一千"},
        {"[DBNum2]General", 10001, "壹万零壹"},
        {"[DBNum2]General", 200000000, "贰亿"},
        {"[DBNum1]General", 0, "○"},
        {"[DBNum1]General", 12.5, "十二.五"},
        {"[DBNum2]General", 0.25, "零.贰伍"},
        {"[DBNum1]General", -12, "-十二"},
        {"[DBNum1]General", 123456789012, "一.二三四五七E+一一"},
        {"[DBNum1]", 5, "五"},
        {"[DBNum1]0", 5, "五"},
        {"[DBNum2]0", 1234, "壹贰叁肆"},
        {"[DBNum2]0.00", 12.5, "壹贰.伍零"},
        {"[DBNum3]#,##0.00", 1234.56, "１,２３４.５６"},
        {"[DBNum1]# ?/16", 1.25, "一 四/一六"},
        {"[DBNum1]0.00E+00", 1234.56, "一.二三E+○三"},
        {"[DBNum2]\"123 \"0.00\" 456\"", 12.5, "123 壹贰.伍零 456"},  // literals stay
        {"[DBNum1][$-409]0", 12, "12"},
        {"0;[DBNum2]General", -12, "壹拾贰"},
    };
    ExpectShown(cases);
}

TEST(NumberFormat, DatesInThe1900System) {
    const Case cases[] = {
        {"yyyy/m/d", 45000, "2023/3/15"},
        {"yyyy/m/d", 1, "1900/1/1"},
        {"yyyy/m/d", 0, "1900/1/0"},
        {"yyyy/m/d", 59, "1900/2/28"},
        {"yyyy/m/d", 60, "1900/2/29"},
        {"yyyy/m/d", 61, "1900/3/1"},
        {"yyyy/m/d", 2958465, "9999/12/31"},
        {"yyyy/m/d", 2958466, "########"},
        {"yyyy/m/d", -1, "########"},
        {"yy-mm-dd", 36526, "00-01-01"},
        {"mm/dd/yyyy", 45000, "03/15/2023"},
        {"d-mmm-yy", 45000, "15-3月-23"},
        {"mmmm", 45000, "三月"},
        {"mmmm", 45260, "十一月"},
        {"mmmmm", 45000, "三"},
        {"ddd", 45000, "周三"},
        {"dddd", 45000, "星期三"},
        {"dddd", 1, "星期日"},   // the spreadsheet's 1900-01-01 is a Sunday
        {"dddd", 61, "星期四"},  // and from March 1900 the calendar is right
        {"aaaa", 45000, "星期三"},
        {"aaa", 45000, "三"},
        {"yyyy/m/d aaaa", 1, "1900/1/1 星期日"},
        {"[DBNum1][$-804]yyyy\"年\"m\"月\"d\"日\"", 45000, "二○二三年三月十五日"},
        {"[DBNum2]yyyy\"年\"m\"月\"d\"日\"", 45000, "贰零贰叁年叁月壹拾伍日"},
        {"[DBNum1]m\"月\"d\"日\"", 45290, "十二月三十日"},
        {"[DBNum1]h\"时\"mm\"分\"", Time(20, 5, 0), "二十时五分"},
        {"[$-409]mmmm dddd", 45000, "March Wednesday"},
        {"[$-409]d-mmm-yy", 45000, "15-Mar-23"},
        {"[$-F800]dddd\\,\\ mmmm\\ dd\\,\\ yyyy", 45000, "2023年3月15日"},
        {"e\"年\"", 45000, "2023年"},
        {"[$-en-US]mmm", 45000, "Mar"},
        {"[$-zh-CN]mmm", 45000, "3月"},
        {"[$-x-sysdate]dddd, mmmm dd, yyyy", 45000, "2023年3月15日"},
        {"yyyy-mm-dd", 2958465.99999421, "9999-12-31"},
        {"yyyy-mm-dd", 2958465.99999422, "########"},
    };
    ExpectShown(cases);
}

TEST(NumberFormat, DatesInThe1904System) {
    const Case cases[] = {
        {"yyyy/m/d", 0, "1904/1/1"},
        {"yyyy/m/d", 45000 - 1462, "2023/3/15"},
        {"dddd", 0, "星期五"},
        {"yyyy/m/d", 2958465 - 1462, "9999/12/31"},
        {"yyyy/m/d", 2958465 - 1461, "########"},
        {"h:mm", -0.5, "-12:00"},
        {"[h]:mm", -1.25, "-30:00"},
        {"yyyy/m/d", -1, "-1904/1/2"},
    };
    ExpectShown(cases, true);
}

TEST(NumberFormat, TimesRoundToTheShownSecond) {
    const Case cases[] = {
        {"h:mm:ss", Time(13, 30, 0), "13:30:00"},
        {"hh:mm", Time(9, 5, 0), "09:05"},
        {"h:mm", Time(10, 29, 59.6), "10:30"},
        {"h:mm", Time(10, 29, 40), "10:29"},
        {"h:mm:ss", 0.999999, "0:00:00"},
        {"yyyy/m/d h:mm:ss", 45000.999999, "2023/3/16 0:00:00"},
        {"hh:mm:ss.00", Time(12, 34, 56.789), "12:34:56.79"},
        {"mm:ss.0", Time(0, 1, 1.26), "01:01.3"},
        {"yyyy-mm-dd hh:mm:ss", 45000.75, "2023-03-15 18:00:00"},
        {"m/d/yyyy h:mm", 45000.5, "3/15/2023 12:00"},
        {"mm:ss", Time(0, 1, 1), "01:01"},
        {"s:m\" @ hour \"[hh]", Time(1, 2, 3), "3:2 @ hour 01"},  // m after s: minutes
        {"ss-m", Time(0, 5, 7), "07-5"},
        {"[h]:mm:ss", 1.5, "36:00:00"},
        {"[mm]:ss", Time(1, 30, 5), "90:05"},
        {"[ss]", 0.001, "86"},
        {"[h]\"小时\"", 2.25, "54小时"},
        {"[h]:mm", -0.5, "########"},
        {"h:mm AM/PM", 0.75, "6:00 下午"},
        {"h:mm AM/PM", 0.25, "6:00 上午"},
        {"h:mm AM/PM", 0, "12:00 上午"},
        {"h:mm A/P", 0.75, "6:00 P"},
        {"h:mm a/p", 0.25, "6:00 a"},
        {"[$-409]h:mm AM/PM", 0.75, "6:00 PM"},
        {"[$-F400]h:mm:ss\\ AM/PM", Time(13, 30, 0), "13:30:00"},
        {"[$-x-systime]h:mm:ss AM/PM", Time(13, 30, 0), "13:30:00"},
    };
    ExpectShown(cases);
}

// An m is a month or a minute by the parts around it. The value is
// 1909-01-02 03:04:05.678: month 1, hour 3, minute 4, second 6.
TEST(NumberFormat, MonthOrMinuteByItsNeighbours) {
    const double when = 3290.1278435;
    const Case cases[] = {
        {"m", when, "1"},
        {"h-m", when, "3-4"},
        {"m-h", when, "1-3"},
        {"m-s", when, "4-6"},
        {"s-m", when, "6-4"},
        {"m-m", when, "1-1"},
        {"h-m-m", when, "3-4-1"},
        {"m-m-s", when, "1-4-6"},
        {"m-s-m", when, "4-6-1"},
        {"s-m-m", when, "6-4-1"},
        {"m-h-s", when, "1-3-6"},
        {"s-h-m", when, "6-3-4"},
        {"h-s-m", when, "3-6-4"},
        {"m-s-h", when, "4-6-3"},
        {"m-m-m", when, "1-1-1"},
        {"h-m-s-m", when, "3-4-6-1"},
        {"m-s-m-h", when, "4-6-1-3"},
        {"m-h-s-m", when, "1-3-6-4"},
        {"h-m-m-s", when, "3-4-4-6"},
        {"h-s-m-m", when, "3-6-4-1"},
        {"m-m-s-h", when, "1-4-6-3"},
        {"m-s-h-m", when, "4-6-3-4"},
        {"s-m-h-m", when, "6-4-3-4"},
        {"s-m-m-h", when, "6-4-1-3"},
        {"m-h-m-s", when, "1-3-4-6"},
        {"m-m-h-s", when, "1-1-3-6"},
        {"s-h-m-m", when, "6-3-4-1"},
        // Without an AM/PM token, A and / are text and M is the month.
        {"hh:mm:ss AM/P", 0.5, "12:00:00 A1/P"},
        {"hh:mm:ss am/p", 0.5, "12:00:00 a1/p"},
        {"hh:mm:ss AM/PM", 0.5, "12:00:00 下午"},
    };
    ExpectShown(cases);
}

// A format whose one date part is an elapsed time is a duration: negative
// numbers show with their sign, cut to whole units like positive ones.
TEST(NumberFormat, ElapsedTimeAloneShowsNegativeDurations) {
    const Case cases[] = {
        {"[HH]", -1.2, "-28"},
        {"[h]", 1.2, "28"},
        {"[S]", -1.2, "-103680"},
        {"[ss]", -0.001, "-86"},
        {"[mm]", -0.5, "-720"},
        {"[hhh]", -1, "-024"},
        {"[h]\"小时\"", -2.25, "-54小时"},
        {"0;[h]", -1.5, "36"},  // a section for negatives shows no sign
        {"[h]:mm", -0.5, "########"},
        {"[s].00", -0.001, "########"},
        // An elapsed time written right after a clock part makes a code
        // the spreadsheet shows as General.
        {"HH[M]", 1, "1"},
        {"HH[M]", -1.2, "-1.2"},
        {"h:[s]", 0.5, "12:43200"},
        {"yyyy/m/d [h]", 1.5, "1900/1/1 36"},
    };
    ExpectShown(cases);
}

TEST(NumberFormat, BuiltInFormatsOfTheChineseLocale) {
    struct BuiltInCase {
        int id;
        double value;
        const char* shown;
    };
    const BuiltInCase cases[] = {
        {0, 1234.5, "1234.5"},
        {1, 1234.5, "1235"},
        {2, 1234.567, "1234.57"},
        {3, 1234567, "1,234,567"},
        {4, -1234.5, "-1,234.50"},
        {5, -1234, "¥-1,234"},
        {6, 1234, "¥1,234"},
        {7, 1234.5, "¥1,234.50"},
        {8, -1234.5, "¥-1,234.50"},
        {9, 0.5, "50%"},
        {10, 0.5, "50.00%"},
        {11, 12345, "1.23E+04"},
        {12, 1.5, "1 1/2"},
        {13, 0.75, "  3/4 "},
        {14, 45000, "2023/3/15"},
        {15, 45000, "15-3月-23"},
        {16, 45000, "15-3月"},
        {17, 45000, "3月-23"},
        {18, Time(13, 30, 0), "1:30 下午"},
        {19, Time(13, 30, 5), "1:30:05 下午"},
        {20, Time(13, 30, 0), "13:30"},
        {21, Time(13, 30, 5), "13:30:05"},
        {22, 45000.5, "2023/3/15 12:00"},
        {23, 45000, "45000"},
        {27, 45000, "2023年3月"},
        {28, 45000, "3月15日"},
        {30, 45000, "3-15-23"},
        {31, 45000, "2023年3月15日"},
        {32, Time(13, 30, 0), "13时30分"},
        {33, Time(13, 30, 5), "13时30分05秒"},
        {34, Time(6, 0, 0), "上午6时00分"},
        {35, Time(13, 30, 5), "下午1时30分05秒"},
        {36, 45000, "2023年3月"},
        {37, 1234, "1,234 "},
        {37, -1234, "(1,234)"},
        {38, -1234, "(1,234)"},
        {39, 1234, "1,234.00"},
        {40, -1234, "(1,234.00)"},
        {41, 1234, " 1,234 "},
        {41, -1234, " -1,234 "},
        {41, 0, " - "},
        {42, 1234, " ¥1,234 "},
        {43, 0, " -   "},
        {44, -1234.5, " ¥-1,234.50 "},
        {45, Time(0, 1, 1), "01:01"},
        {46, 1.5, "36:00:00"},
        {47, Time(0, 1, 1.26), "01:01.3"},
        {48, 12345, "12.3E+3"},
        {49, 12.5, "12.5"},
        {50, 45000, "2023年3月"},
        {55, Time(13, 30, 0), "下午1时30分"},
        {56, Time(13, 30, 5), "下午1时30分05秒"},
        {58, 45000, "3月15日"},
        {59, 45000, "45000"},
        {-1, 45000, "45000"},
        {1000, 45000, "45000"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NumberFormat::BuiltIn(c.id).Display(Number(c.value)), c.shown)
            << "built-in " << c.id << " value " << c.value;
    }
}

TEST(NumberFormat, TextThroughTheTextSection) {
    struct TextCase {
        const char* code;
        const char* text;
        const char* shown;
    };
    const TextCase cases[] = {
        {"General", "abc", "abc"},
        {"@", "abc", "abc"},
        {"\"x\"@", "abc", "xabc"},
        {"0.00", "abc", "abc"},
        {"0;-0;0", "abc", "abc"},
        {"0;-0;0;\"[\"@\"]\"", "abc", "[abc]"},
        {"0;-0;0;\"固定\"", "abc", "固定"},
        {"0;-0;0;General", "foo", "foo"},
        {"0;-0;0;\"<\"General\">\"", "foo", "<foo>"},
        {";;;", "abc", ""},
        {"\"foo\";\"bar\";@", "abc", "abc"},
        {"\"foo\";\"bar\";\"baz\"", "abc", "abc"},
        {"@@", "abc", "abcabc"},
        {"_ @_ ", "文本", " 文本 "},
        {"@", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NumberFormat(c.code).Display(Text(c.text)), c.shown) << "code '" << c.code << "'";
    }
    EXPECT_EQ(NumberFormat::BuiltIn(44).Display(Text("abc")), " abc ");
}

TEST(NumberFormat, BooleansAndErrorsIgnoreTheFormat) {
    CellValue yes;
    yes.kind = CellKind::Boolean;
    yes.boolean = true;
    CellValue no = yes;
    no.boolean = false;
    CellValue error;
    error.kind = CellKind::Error;
    error.text = "#DIV/0!";
    for (const char* code : {"General", "0.00", "yyyy/m/d", "\"x\"@", ";;;"}) {
        const NumberFormat format(code);
        EXPECT_EQ(format.Display(yes), "TRUE") << code;
        EXPECT_EQ(format.Display(no), "FALSE") << code;
        EXPECT_EQ(format.Display(error), "#DIV/0!") << code;
    }
}

TEST(NumberFormat, CodesThatCannotBeParsedShowGeneral) {
    const Case cases[] = {
        {"[Red", 1.5, "1.5"},
        {"0;0;0;0;0", 1.5, "1.5"},
        {"[<abc]0", 1.5, "1.5"},
    };
    ExpectShown(cases);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(NumberFormat("0.00").Display(Number(nan)), "#NUM!");
    EXPECT_EQ(NumberFormat().Display(Number(std::numeric_limits<double>::infinity())), "#NUM!");
}

TEST(NumberFormat, OneParsedFormatServesManyCellsAlike) {
    const NumberFormat format("#,##0.00;[Red](#,##0.00);\"零\"");
    std::string out;
    for (double value : {1234.5, -1234.5, 0.0, 1234.5}) {
        format.Append(Number(value), false, out);
        out += '\t';
    }
    EXPECT_EQ(out, "1,234.50\t(1,234.50)\t零\t1,234.50\t");
}

}  // namespace
}  // namespace lanxi::workbook
