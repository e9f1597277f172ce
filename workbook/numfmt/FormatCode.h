// A number format code after parsing: up to four sections, each a list of
// tokens that the writers walk for every cell.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ChineseNumerals.h"
#include "NumberFormat.h"

namespace lanxi::workbook {

enum class TokenKind : std::uint8_t {
    Literal,        // literals[offset, offset + length)
    Digit,          // placeholder `symbol` '0' '#' '?' of `part`, `index` from the left
    DecimalPoint,   //
    Exponent,       // `symbol` the letter as written, `sign` '+' or '-'
    Slash,          // the fraction bar
    Denominator,    // a fixed denominator: `value`, its digits in literals
    Percent,        //
    Text,           // @
    General,        // the word General inside a section
    Year,           // `value` 2 or 4 digits
    Month,          // `value` 1 or 2 digits
    MonthName,      // `value` 3 short, 4 long, 5 first letter
    Day,            // `value` 1 or 2 digits
    DayName,        // `value` 3 short, 4 long
    Hour,           // `value` 1 or 2 digits
    Minute,         // `value` 1 or 2 digits
    Second,         // `value` 1 or 2 digits
    Elapsed,        // [h] [mm] [ss]: `symbol` 'h' 'm' 's', `value` the least width
    SubSecond,      // `value` digits after the point
    AmPm,           // `symbol` 'F' AM/PM, 'C' 上午/下午, 'U' A/P, 'L' a/p
    MonthOrMinute,  // only while parsing
};

enum class DigitPart : std::uint8_t { Integer, Fraction, Exponent, Numerator, Denominator };

struct FormatToken {
    TokenKind kind = TokenKind::Literal;
    char symbol = 0;
    char sign = 0;
    DigitPart part = DigitPart::Integer;
    std::int32_t value = 0;
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
};

enum class SectionKind : std::uint8_t {
    Literal,
    Number,
    Scientific,
    Fraction,
    Date,
    Text,
    General
};

enum class Comparison : std::uint8_t {
    None,
    Less,
    LessEqual,
    Greater,
    GreaterEqual,
    Equal,
    NotEqual
};

// Where a fraction section's parts sit among its tokens, worked out once.
struct FractionLayout {
    std::size_t lastInteger = 0;  // the whole part's last placeholder
    std::size_t first = 0;        // the numerator's first placeholder
    std::size_t last = 0;         // the fraction's last token (a denominator)
    int denominatorPlaceholders = 0;
    // The whole part is all # and the numerator does not start with ?: a
    // whole part that shows nothing takes the text before the numerator.
    bool separatorGoesWithWhole = false;
};

struct FormatSection {
    SectionKind kind = SectionKind::Literal;
    Comparison comparison = Comparison::None;
    double operand = 0;
    std::vector<FormatToken> tokens;
    int integerDigits = 0;
    int fractionDigits = 0;
    int exponentDigits = 0;
    int numeratorDigits = 0;
    int denominatorDigits = 0;
    int fixedDenominator = 0;
    int powerOfTen = 0;  // +2 for each %, -3 for each scaling comma
    bool grouping = false;
    bool twelveHour = false;
    bool englishNames = false;                    // [$-409] and other English locale tags
    NumeralStyle numerals = NumeralStyle::Ascii;  // [DBNum1] [DBNum2] [DBNum3]
    int subSecondDigits = 0;
    // A date section whose one date part is an elapsed time ([h], [ss]):
    // a duration, which negative numbers show with their sign.
    bool elapsedAlone = false;
    FractionLayout fraction;
    // Placeholders alone, as in "0.00" and "#,##0.00": # before 0 in the
    // whole part, 0 after the point, no scaling, ASCII digits. Such a
    // section is written without walking its tokens; `plainZeros` is the
    // whole part's 0 placeholders, `plainPoint` whether it has a point.
    bool plainFixed = false;
    int plainZeros = 0;
    bool plainPoint = false;

    bool HasCondition() const { return comparison != Comparison::None; }
    bool Matches(double value) const;
    // A condition that only negative values meet shows them without the sign.
    bool ConditionImpliesNegative() const;
    // Whether a second section without a condition, after this first one,
    // shows negative numbers with their sign: it does after [=t], and
    // after [>t] and [>=t] with t >= 0; not after [<t], [<=t], [<>t], nor
    // after [>t] or [>=t] with t < 0 (which leave it negative numbers
    // alone).
    bool LeavesTheRestSigned() const;
};

struct NumberFormat::Parsed {
    std::vector<FormatSection> sections;
    std::string literals;

    std::string_view Literal(const FormatToken& token) const {
        return std::string_view(literals).substr(token.offset, token.length);
    }
};

// Parses a format code. Returns null for General, for an empty code and for
// a code that cannot be parsed (more than four sections, an unclosed
// bracket): those display as General.
std::shared_ptr<const NumberFormat::Parsed> ParseFormatCode(std::string_view code);

}  // namespace lanxi::workbook
