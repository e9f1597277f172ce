// Numbers through placeholders: 0 shows a digit or zero, ? a digit or a
// space, # a digit or nothing. Digits fill placeholders from the point
// outwards; the leftmost integer placeholder takes any digits left over.
#include <algorithm>
#include <charconv>
#include <cmath>

#include "DecimalDigits.h"
#include "SectionWriters.h"

namespace lanxi::workbook {

namespace {

// Room for any finite double written as a whole number.
constexpr std::size_t kIntegerTextSize = 320;

void AppendGroupedDigit(char c, int position, bool grouping, std::string& out) {
    out += c;
    if (grouping && position > 0 && position % 3 == 0) out += c == ' ' ? ' ' : ',';
}

// One placeholder of a run filled right to left: integers, exponents,
// numerators.
void AppendRightAligned(const FormatToken& token, int placeholders, std::string_view digits,
                        bool grouping, std::string& out) {
    const int length = static_cast<int>(digits.size());
    const int position = placeholders - 1 - token.value;
    if (token.value == 0) {
        for (int i = 0; i + placeholders < length; ++i) {
            AppendGroupedDigit(digits[i], length - 1 - i, grouping, out);
        }
    }
    if (position < length) {
        AppendGroupedDigit(digits[length - 1 - position], position, grouping, out);
    } else if (token.symbol == '0') {
        AppendGroupedDigit('0', position, grouping, out);
    } else if (token.symbol == '?') {
        AppendGroupedDigit(' ', position, grouping, out);
    }
}

// Placeholders after the point: left to right.
void AppendLeftAligned(const FormatToken& token, std::string_view digits, std::string& out) {
    const auto index = static_cast<std::size_t>(token.value);
    if (index < digits.size()) {
        out += digits[index];
    } else if (token.symbol == '0') {
        out += '0';
    } else if (token.symbol == '?') {
        out += ' ';
    }
}

std::string_view IntegerText(double whole, char (&buffer)[kIntegerTextSize]) {
    if (whole < 1) return {};
    const auto result =
        std::to_chars(buffer, buffer + kIntegerTextSize, whole, std::chars_format::fixed, 0);
    return std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer));
}

std::string_view ExponentText(int exponent, char (&buffer)[kIntegerTextSize]) {
    if (exponent < 0) exponent = -exponent;
    const auto result = std::to_chars(buffer, buffer + kIntegerTextSize, exponent);
    return std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer));
}

// A section of placeholders alone (FormatSection::plainFixed), as the token
// walk below writes it: the whole part's digits, padded with zeros to its 0
// placeholders and grouped by three when the code asks, then the point and
// the fraction's digits.
void AppendPlainFixed(const FormatSection& section, const DecimalDigits& digits, std::string& out) {
    const int integerLength = digits.Point() > 0 ? digits.Point() : 0;
    const int width = std::max(integerLength, section.plainZeros);
    const int padding = width - integerLength;
    for (int k = 0; k < width; ++k) {
        out += k < padding ? '0' : digits.At(k - padding);
        const int position = width - 1 - k;
        if (section.grouping && position > 0 && position % 3 == 0) out += ',';
    }
    if (!section.plainPoint) return;
    out += '.';
    for (int i = 0; i < section.fractionDigits; ++i) out += digits.At(digits.Point() + i);
}

void AppendDecimal(const NumberFormat::Parsed& format, const FormatSection& section,
                   double magnitude, std::string_view written, std::string& out) {
    DecimalDigits digits = DecimalDigits::Of(magnitude, written);
    digits.Shift(section.powerOfTen);
    int exponent = 0;
    if (section.kind == SectionKind::Scientific && !digits.IsZero()) {
        // The exponent is a multiple of the integer placeholders: ##0.0E+0
        // shows engineering notation.
        const int step = section.integerDigits > 0 ? section.integerDigits : 1;
        const int leading = digits.Point() - 1;
        exponent = (leading >= 0 ? leading / step : -((-leading + step - 1) / step)) * step;
        digits.Shift(-exponent);
        digits.RoundToDecimals(section.fractionDigits);
        if (digits.Point() > step) {
            digits.Shift(-step);
            exponent += step;
        }
    } else {
        digits.RoundToDecimals(section.fractionDigits);
        if (section.plainFixed) return AppendPlainFixed(section, digits, out);
    }

    char integerBuffer[kIntegerTextSize];
    int integerLength = digits.Point() > 0 ? digits.Point() : 0;
    if (integerLength > static_cast<int>(kIntegerTextSize)) integerLength = kIntegerTextSize;
    for (int i = 0; i < integerLength; ++i) integerBuffer[i] = digits.At(i);
    const std::string_view integer(integerBuffer, static_cast<std::size_t>(integerLength));

    char fractionBuffer[kIntegerTextSize];
    int fractionLength = digits.Count() - digits.Point();
    if (fractionLength > section.fractionDigits) fractionLength = section.fractionDigits;
    if (fractionLength > static_cast<int>(kIntegerTextSize)) fractionLength = kIntegerTextSize;
    if (fractionLength < 0) fractionLength = 0;
    for (int i = 0; i < fractionLength; ++i) fractionBuffer[i] = digits.At(digits.Point() + i);
    const std::string_view fraction(fractionBuffer, static_cast<std::size_t>(fractionLength));

    char exponentBuffer[kIntegerTextSize];
    const std::string_view exponentDigits = ExponentText(exponent, exponentBuffer);

    bool integerWritten = section.integerDigits > 0;
    // The exponent's sign goes right before its digits: 0 E+ 0 shows 1 E +0.
    const char exponentSign = exponent < 0 ? '-' : '+';
    bool showSign = false;
    for (const auto& token : section.tokens) {
        if (AppendFixedText(format, token, out)) continue;
        const std::size_t start = out.size();
        switch (token.kind) {
            case TokenKind::DecimalPoint:
                // No integer placeholder: the integer digits still show.
                if (!integerWritten) out += integer;
                integerWritten = true;
                out += '.';
                break;
            case TokenKind::Exponent:
                out += token.symbol;
                showSign = exponent < 0 || token.sign == '+';
                if (section.exponentDigits == 0 && showSign) out += exponentSign;
                break;
            case TokenKind::Digit:
                if (token.part == DigitPart::Integer) {
                    AppendRightAligned(token, section.integerDigits, integer, section.grouping,
                                       out);
                } else if (token.part == DigitPart::Fraction) {
                    AppendLeftAligned(token, fraction, out);
                } else {
                    if (token.value == 0 && showSign) out += exponentSign;
                    AppendRightAligned(token, section.exponentDigits, exponentDigits, false, out);
                }
                break;
            default:
                break;
        }
        if (section.numerals != NumeralStyle::Ascii) {
            ChineseNumerals::ReplaceDigits(section.numerals, out, start);
        }
    }
}

// The whole denominator, at its first placeholder. Digits fill the
// placeholders from the right; the unused ones on the left write their
// zeros before the digits and their spaces after them, so that the bar and
// the value stay put: # 00/00 on 1.25 is 1 01/04, # ??/?? on 0.75 "3/4 ".
void AppendDenominator(const FormatSection& section, int placeholders, std::string_view digits,
                       std::string& out) {
    int unused = placeholders - static_cast<int>(digits.size());
    int spaces = 0;
    for (const auto& token : section.tokens) {
        if (unused <= 0) break;
        if (token.kind != TokenKind::Digit || token.part != DigitPart::Denominator) continue;
        if (token.symbol == '0') out += '0';
        spaces += token.symbol == '?';
        --unused;
    }
    out += digits;
    out.append(static_cast<std::size_t>(spaces), ' ');
}

// The best fraction with a denominator up to `largest`: the last convergent
// of the continued fraction that fits, worked in doubles as the spreadsheet
// does (so 0.3 gives 2/7 and 1.3 gives 1 1/3).
void Approximate(double value, double largest, double& numerator, double& denominator) {
    double p0 = 0, q0 = 1, p1 = 1, q1 = 0;
    double rest = value;
    for (int step = 0; step < 64; ++step) {
        const double whole = std::floor(rest);
        const double p = whole * p1 + p0;
        const double q = whole * q1 + q0;
        if (q > largest) break;
        p0 = p1, q0 = q1, p1 = p, q1 = q;
        const double remainder = rest - whole;
        if (!(remainder > 0)) break;
        rest = 1 / remainder;
    }
    numerator = p1;
    denominator = q1;
}

void AppendFraction(const NumberFormat::Parsed& format, const FormatSection& section,
                    double magnitude, std::string& out) {
    const double value = magnitude * std::pow(10.0, section.powerOfTen);
    const bool mixed = section.integerDigits > 0;
    double whole = mixed ? std::floor(value) : 0;
    const double part = value - whole;
    double numerator = 0, denominator = 1;
    if (section.fixedDenominator > 0) {
        denominator = section.fixedDenominator;
        numerator = std::round(part * denominator);
    } else {
        const double largest = std::pow(10.0, section.denominatorDigits) - 1;
        Approximate(part, largest > 0 ? largest : 1, numerator, denominator);
    }
    if (mixed && numerator >= denominator) {
        whole += 1;
        numerator = 0;
    }
    if (!std::isfinite(whole) || !std::isfinite(numerator)) whole = numerator = 0;

    char wholeBuffer[kIntegerTextSize], numeratorBuffer[kIntegerTextSize],
        denominatorBuffer[kIntegerTextSize];
    std::string_view wholeText = IntegerText(whole, wholeBuffer);
    std::string_view numeratorText = IntegerText(numerator, numeratorBuffer);
    const std::string_view denominatorText = IntegerText(denominator, denominatorBuffer);

    // A whole number with a zero fraction: placeholders 0 still show 0/1,
    // ? blank the fraction out, # drop it.
    bool blank = false, drop = false;
    if (numerator == 0) {
        if (mixed) {
            bool zero = false, question = false;
            for (const auto& token : section.tokens) {
                if (token.kind == TokenKind::Digit && token.part == DigitPart::Numerator) {
                    zero |= token.symbol == '0';
                    question |= token.symbol == '?';
                }
            }
            blank = !zero && question;
            drop = !zero && !question;
            if (wholeText.empty()) wholeText = "0";
        }
        if (!blank && !drop) numeratorText = "0";
    }

    // A whole part that shows nothing takes the text before the numerator
    // with it unless the numerator starts with ?, which keeps the bars in
    // line: # 00/00 on 0.5 is 01/02, # ?/? on 0.5 is " 1/2".
    const FractionLayout& layout = section.fraction;
    const bool dropSeparator = mixed && wholeText.empty() && layout.separatorGoesWithWhole;

    for (std::size_t i = 0; i < section.tokens.size(); ++i) {
        const auto& token = section.tokens[i];
        const bool hidden = (blank || drop) && i > layout.lastInteger && i <= layout.last;
        if (hidden) {
            if (blank) {
                std::size_t width = 1;
                if (token.kind == TokenKind::Literal || token.kind == TokenKind::Denominator) {
                    width = 0;
                    for (const char c : format.Literal(token)) width += (c & 0xC0) != 0x80;
                }
                out.append(width, ' ');
            }
            continue;
        }
        if (dropSeparator && i > layout.lastInteger && i < layout.first) continue;
        const std::size_t start = out.size();
        if (token.kind == TokenKind::Denominator) {
            out += format.Literal(token);
        } else if (AppendFixedText(format, token, out)) {
            continue;
        } else if (token.kind == TokenKind::Digit) {
            if (token.part == DigitPart::Integer) {
                AppendRightAligned(token, section.integerDigits, wholeText, section.grouping, out);
            } else if (token.part == DigitPart::Numerator) {
                AppendRightAligned(token, section.numeratorDigits, numeratorText, false, out);
            } else if (token.value == 0) {
                AppendDenominator(section, layout.denominatorPlaceholders, denominatorText, out);
            }
        }
        if (section.numerals != NumeralStyle::Ascii) {
            ChineseNumerals::ReplaceDigits(section.numerals, out, start);
        }
    }
}

}  // namespace

bool AppendFixedText(const NumberFormat::Parsed& format, const FormatToken& token,
                     std::string& out) {
    switch (token.kind) {
        case TokenKind::Literal:
        case TokenKind::Denominator:
            out += format.Literal(token);
            return true;
        case TokenKind::Percent:
            out += '%';
            return true;
        case TokenKind::Slash:
            out += '/';
            return true;
        default:
            return false;
    }
}

void AppendNumberSection(const NumberFormat::Parsed& format, const FormatSection& section,
                         double magnitude, std::string& out, std::string_view written) {
    if (section.kind == SectionKind::Fraction)
        return AppendFraction(format, section, magnitude, out);
    AppendDecimal(format, section, magnitude, written, out);
}

}  // namespace lanxi::workbook
