// Parsing of number format codes into sections of tokens. Lenient where the
// spreadsheet is lenient: an unknown character is literal text.
#include <cstdlib>
#include <memory>

#include "FormatCode.h"

namespace lanxi::workbook {

namespace {

// Caps the sections of a code: ParseFormatCode gives up (returns nullptr) before starting a fifth
// section, so a fourth ';' fails the parse, even a trailing one as in "a;b;c;d;".
constexpr std::size_t kMaxSections = 4;
// A point followed by four or more '0's in a date section still consumes them all, but the
// SubSecond token records at most 3.
constexpr int kMaxSubSecondDigits = 3;
// denominatorDigits is capped at this, while the fraction layout keeps the real placeholder count.
constexpr int kMaxDenominatorDigits = 9;
// Compared with the low ten bits of the hexadecimal locale number in a [$…-…] tag: 409 gives 0x409
// & 0x3FF = 0x009, and so does 809, while 804 gives 0x004.
constexpr unsigned kEnglishLanguage = 0x09;

// `c` is the letter `lower` in either case.
bool IsSameLetter(char c, char lower) {
    // Works only when `lower` is an ASCII lowercase letter; other characters never match the
    // upper-case branch.
    return c == lower || c == lower - 'a' + 'A';
}

// `prefix` must be lowercase ASCII, and `at` must not exceed text.size(), or the subtraction below
// wraps.
bool StartsWithNoCase(std::string_view text, std::size_t at, std::string_view prefix) {
    if (text.size() - at < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[at + i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

// Length of the UTF-8 character at `at`, never past the end.
std::size_t CharLength(std::string_view text, std::size_t at) {
    // Continuation bytes (0x80–0xBF) and plain ASCII count as one byte, so a stray byte still
    // moves the reader forward.
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = lead < 0x80    ? 1
                         : lead >= 0xF0 ? 4
                         : lead >= 0xE0 ? 3
                         : lead >= 0xC0 ? 2
                                        : 1;
    if (length > text.size() - at) length = text.size() - at;
    return length;
}

// Fills one FormatSection: Read turns the code text into raw tokens, then Classify rewrites them
// for the section's kind. Literal text goes into the shared `literals` string, and tokens refer to
// it by offset and length, so every section of one code uses one buffer.
class SectionParser {
public:
    SectionParser(std::string& literals, FormatSection& section)
        : literals_(literals), section_(section) {}

    // Reads one section from `code` at `at`, up to the ';' that ends it.
    // Returns false for a code that cannot be parsed.
    bool Read(std::string_view code, std::size_t& at);
    void Classify();

private:
    void AddLiteral(std::string_view text);
    void Add(TokenKind kind, char symbol = 0, int value = 0) {
        FormatToken token;
        token.kind = kind;
        token.symbol = symbol;
        token.value = value;
        tokens().push_back(token);
    }
    bool ReadBracket(std::string_view content);
    void MakeLiteral(FormatToken& token);
    void ClassifyDate();
    void ClassifyNumber();
    void ClassifyFraction(std::size_t slash);
    std::vector<FormatToken>& tokens() { return section_.tokens; }

    std::string& literals_;
    FormatSection& section_;
    bool tagged_ = false;  // a colour, locale or numeral tag
};

// Consecutive text pieces join one token when the last token is a plain literal ending exactly at
// the buffer's end: "ab" then "c" give one token of length 3. Comma tokens carry symbol ',' and so
// are never extended.
void SectionParser::AddLiteral(std::string_view text) {
    if (text.empty()) return;
    auto& list = tokens();
    if (!list.empty() && list.back().kind == TokenKind::Literal && list.back().symbol == 0 &&
        list.back().offset + list.back().length == literals_.size()) {
        list.back().length += static_cast<std::uint32_t>(text.size());
    } else {
        FormatToken token;
        token.offset = static_cast<std::uint32_t>(literals_.size());
        token.length = static_cast<std::uint32_t>(text.size());
        list.push_back(token);
    }
    literals_.append(text);
}

// `content` is what lies between '[' and ']'. It returns false only for a comparison without a
// number, or for an elapsed part written right after a clock part.
bool SectionParser::ReadBracket(std::string_view content) {
    if (content.empty()) return true;
    const char first = content[0];
    // A bare "=" or a sign other than the listed pairs leaves Equal; e.g. [>=100] gives
    // GreaterEqual and 100, and [<5] gives Less.
    if (first == '<' || first == '>' || first == '=') {
        std::size_t i = 1;
        Comparison comparison = Comparison::Equal;
        if (first == '<' && i < content.size() && content[i] == '=') {
            comparison = Comparison::LessEqual, ++i;
        } else if (first == '<' && i < content.size() && content[i] == '>') {
            comparison = Comparison::NotEqual, ++i;
        } else if (first == '>' && i < content.size() && content[i] == '=') {
            comparison = Comparison::GreaterEqual, ++i;
        } else if (first == '<') {
            comparison = Comparison::Less;
        } else if (first == '>') {
            comparison = Comparison::Greater;
        }
        const std::string operand(content.substr(i));
        char* end = nullptr;
        const double value = std::strtod(operand.c_str(), &end);
        // strtod skips leading spaces and stops at the first character it cannot use, so [<5abc]
        // is read as 5; only a missing number fails.
        if (end == operand.c_str()) return false;
        // The condition is stored only while HasCondition is false, so a second condition bracket
        // in the same section is read and dropped.
        if (!section_.HasCondition()) {
            section_.comparison = comparison;
            section_.operand = value;
        }
        return true;
    }
    if (first == '$') {
        tagged_ = true;
        // [$¥-804]: the currency text is shown, the locale only chooses names.
        const std::size_t dash = content.find('-');
        // With no '-' the whole rest is shown ([$€]); with one, only the text before it ([$¥-804]
        // shows ¥).
        AddLiteral(content.substr(1, dash == std::string_view::npos ? content.npos : dash - 1));
        if (dash != std::string_view::npos) {
            // A Windows locale number (409, 0809) or a language tag (en-US).
            const std::string_view locale = content.substr(dash + 1);
            if (StartsWithNoCase(locale, 0, "en") &&
                (locale.size() == 2 || locale[2] == '-' || locale[2] == '_')) {
                section_.englishNames = true;
            } else {
                const std::string number(locale);
                // A tag that is neither "en" nor a hex number, such as zh-CN, parses as 0 and so
                // selects non-English names; a later $ tag in the same section overwrites the
                // earlier choice.
                const unsigned long id = std::strtoul(number.c_str(), nullptr, 16);
                section_.englishNames = (id & 0x3FF) == kEnglishLanguage;
            }
        }
        return true;
    }
    // OR-ing 0x20 lowercases ASCII letters, so [HH], [mm] and [S] all qualify; [h:mm] is not all
    // one letter and falls through to the tag branch below.
    const char unit = static_cast<char>(first | 0x20);
    if (unit == 'h' || unit == 'm' || unit == 's') {
        bool same = true;
        for (const char c : content) same = same && static_cast<char>(c | 0x20) == unit;
        if (same) {
            // An elapsed time written right after a clock part (HH[M]) is
            // no code the spreadsheet takes: it shows such cells as General.
            // With text between them it is (s:m" @ hour "[hh]).
            if (!tokens().empty()) {
                // Only the very last token is looked at, so a literal between them ("hh
                // \"h\"[mm]") lets the elapsed part through.
                const TokenKind before = tokens().back().kind;
                if (before == TokenKind::Hour || before == TokenKind::Second ||
                    before == TokenKind::MonthOrMinute) {
                    return false;
                }
            }
            // The value is the number of letters written, e.g. [mmm] gives an elapsed 'm' of 3.
            Add(TokenKind::Elapsed, unit, static_cast<int>(content.size()));
            return true;
        }
    }
    tagged_ = true;
    // DBNum1 to DBNum3 pick a numeral style; any other digit, a colour such as [Red] or an unknown
    // word only marks the section as tagged.
    if (StartsWithNoCase(content, 0, "dbnum") && content.size() == 6) {
        const char style = content[5];
        if (style == '1') section_.numerals = NumeralStyle::Lower;
        if (style == '2') section_.numerals = NumeralStyle::Capital;
        if (style == '3') section_.numerals = NumeralStyle::FullWidth;
    }
    return true;  // colours and the like change nothing in the text
}

// Stops at the ';' that ends the section without consuming it, leaving `at` on it for
// ParseFormatCode. Reaching the end of the code returns true; only a bracket can fail the read.
bool SectionParser::Read(std::string_view code, std::size_t& at) {
    while (at < code.size()) {
        const char c = code[at];
        if (c == ';') return true;
        // A quote with no closing partner takes the rest of the code as text, e.g. `0"abc` shows
        // abc after the number.
        if (c == '"') {
            const std::size_t close = code.find('"', at + 1);
            const std::size_t end = close == std::string_view::npos ? code.size() : close;
            AddLiteral(code.substr(at + 1, end - at - 1));
            at = end == code.size() ? end : end + 1;
            continue;
        }
        // A backslash shows the next UTF-8 character; '_' shows one space in place of the next
        // character; the character after '*' is consumed and shows nothing. A trailing lone \, _
        // or * simply ends the section.
        if (c == '\\' || c == '_' || c == '*') {
            ++at;
            if (at >= code.size()) break;
            const std::size_t length = CharLength(code, at);
            if (c == '\\') AddLiteral(code.substr(at, length));
            if (c == '_') AddLiteral(" ");
            at += length;
            continue;
        }
        if (c == '[') {
            const std::size_t close = code.find(']', at + 1);
            // A '[' with no ']' after it fails the whole code, even when a ';' lies in between.
            if (close == std::string_view::npos) return false;
            if (!ReadBracket(code.substr(at + 1, close - at - 1))) return false;
            at = close + 1;
            continue;
        }
        if (c == '0' || c == '#' || c == '?') {
            Add(TokenKind::Digit, c);
            ++at;
            continue;
        }
        if (c == ',') {
            // A literal comma that stays apart: Classify decides whether it
            // separates thousands or scales.
            Add(TokenKind::Literal, c);
            // Its text is stored right away so that, if Classify keeps it as a literal, the comma
            // is already in the buffer.
            tokens().back().offset = static_cast<std::uint32_t>(literals_.size());
            tokens().back().length = 1;
            literals_ += c;
            ++at;
            continue;
        }
        if (c == '.' || c == '%' || c == '@') {
            Add(c == '.'   ? TokenKind::DecimalPoint
                : c == '%' ? TokenKind::Percent
                           : TokenKind::Text,
                c);
            ++at;
            continue;
        }
        // Only a following '+' or '-' makes an exponent; a lone lowercase 'e' is read below as a
        // year, and a lone 'E' becomes literal text.
        if ((c == 'E' || c == 'e') && at + 1 < code.size() &&
            (code[at + 1] == '+' || code[at + 1] == '-')) {
            Add(TokenKind::Exponent, c);
            tokens().back().sign = code[at + 1];
            at += 2;
            continue;
        }
        if (c == '/') {
            Add(TokenKind::Slash, c);
            ++at;
            // A digit run starting with 1–9 right after the bar is a fixed denominator, e.g. "/16"
            // gives value 16; "/0" leaves the '0' to be read as a placeholder.
            if (at < code.size() && code[at] >= '1' && code[at] <= '9') {
                const std::size_t start = at;
                int value = 0;
                while (at < code.size() && code[at] >= '0' && code[at] <= '9') {
                    // Once the value reaches 100000000 further digits stop being added, which
                    // keeps it at or below 999999999, within int. All digits still go into the
                    // literal text.
                    if (value < 100000000) value = value * 10 + (code[at] - '0');
                    ++at;
                }
                FormatToken token;
                token.kind = TokenKind::Denominator;
                token.value = value;
                token.offset = static_cast<std::uint32_t>(literals_.size());
                token.length = static_cast<std::uint32_t>(at - start);
                // The digits are stored as text too, so MakeLiteral can show "/16" unchanged if
                // the section turns out not to be a fraction.
                literals_.append(code.substr(start, at - start));
                tokens().push_back(token);
            }
            continue;
        }
        // Matched case-insensitively anywhere in a section, e.g. "General\" kg\"".
        if (StartsWithNoCase(code, at, "general")) {
            Add(TokenKind::General);
            at += 7;
            continue;
        }
        if (StartsWithNoCase(code, at, "am/pm")) {
            // am/pm is tested before a/p and before the 'a' run so that its letters are not split
            // into other tokens.
            Add(TokenKind::AmPm, 'F');
            at += 5;
            continue;
        }
        if (StartsWithNoCase(code, at, "a/p")) {
            // The symbol follows the case of the first letter only: "a/P" gives 'L', "A/p" gives
            // 'U'.
            Add(TokenKind::AmPm, c == 'a' ? 'L' : 'U');
            at += 3;
            continue;
        }
        // Compared byte for byte with the UTF-8 text, so only this exact spelling counts.
        if (code.substr(at).starts_with("上午/下午")) {
            Add(TokenKind::AmPm, 'C');
            at += std::string_view("上午/下午").size();
            continue;
        }
        const char lower = static_cast<char>(c | 0x20);
        if (lower == 'a') {
            // aaa and aaaa: the weekday, as Chinese and Japanese locales write it.
            std::size_t end = at;
            while (end < code.size() && IsSameLetter(code[end], 'a')) ++end;
            // One or two a's are not date letters and end up as literal text at the bottom of the
            // loop.
            if (end - at >= 3) {
                Add(TokenKind::DayName, 'a', end - at == 3 ? 3 : 4);
                at = end;
                continue;
            }
        }
        // Runs are counted case-insensitively; only a lowercase 'e' starts a run, though the run
        // may continue with 'E'.
        if (lower == 'y' || lower == 'm' || lower == 'd' || lower == 'h' || lower == 's' ||
            (c == 'e')) {
            std::size_t end = at;
            while (end < code.size() && IsSameLetter(code[end], lower)) ++end;
            const int run = static_cast<int>(end - at);
            at = end;
            switch (lower) {
                case 'e':
                    Add(TokenKind::Year, 0, 4);
                    break;
                case 'y':
                    // yyy counts as a four-digit year; y and yy as two digits.
                    Add(TokenKind::Year, 0, run <= 2 ? 2 : 4);
                    break;
                case 'm':
                    // m and mm stay undecided between month and minute until ClassifyDate; mmm to
                    // mmmmm keep their length, and six or more become 4.
                    Add(run <= 2 ? TokenKind::MonthOrMinute : TokenKind::MonthName, 0,
                        run > 5 ? 4 : run);
                    break;
                case 'd':
                    // ddd gives DayName 3, and dddd or longer gives 4.
                    Add(run <= 2 ? TokenKind::Day : TokenKind::DayName, 0, run > 4 ? 4 : run);
                    break;
                case 'h':
                    Add(TokenKind::Hour, 0, run >= 2 ? 2 : 1);
                    break;
                default:
                    Add(TokenKind::Second, 0, run >= 2 ? 2 : 1);
                    break;
            }
            continue;
        }
        // Any other character, e.g. '-', ':', a space or a multibyte letter, is shown as itself.
        const std::size_t length = CharLength(code, at);
        AddLiteral(code.substr(at, length));
        at += length;
    }
    return true;
}

// Turns a token that means nothing in its section into the text it was.
void SectionParser::MakeLiteral(FormatToken& token) {
    std::string text;
    switch (token.kind) {
        case TokenKind::Digit:
        case TokenKind::DecimalPoint:
        case TokenKind::Slash:
        case TokenKind::Percent:
            text = token.symbol;
            break;
        case TokenKind::Exponent:
            // An exponent shows as its letter and sign, e.g. "E+".
            text = {token.symbol, token.sign};
            break;
        case TokenKind::Denominator:
            token.kind = TokenKind::Literal;  // its digits are in place already
            return;
        default:
            return;
    }
    token.kind = TokenKind::Literal;
    token.offset = static_cast<std::uint32_t>(literals_.size());
    token.length = static_cast<std::uint32_t>(text.size());
    literals_ += text;
}

// The first matching kind wins: any date part makes a date section, otherwise any placeholder
// makes a number. Otherwise every token becomes text, and the section is Text if it has '@',
// General if it has a General token, and Literal if it has neither; an empty section such as the
// middle of "0;;0" is Literal with no tokens.
void SectionParser::Classify() {
    bool date = false, digits = false, text = false, general = false;
    for (const auto& token : tokens()) {
        switch (token.kind) {
            case TokenKind::Year:
            case TokenKind::MonthOrMinute:
            case TokenKind::MonthName:
            case TokenKind::Day:
            case TokenKind::DayName:
            case TokenKind::Hour:
            case TokenKind::Second:
            case TokenKind::Elapsed:
            case TokenKind::AmPm:
                date = true;
                break;
            case TokenKind::Digit:
                digits = true;
                break;
            case TokenKind::Text:
                text = true;
                break;
            case TokenKind::General:
                general = true;
                break;
            default:
                break;
        }
    }
    // Names and numerals of an English locale tag are English ones.
    if (section_.englishNames) section_.numerals = NumeralStyle::Ascii;
    if (date) return ClassifyDate();
    if (digits) return ClassifyNumber();
    // A section of tags alone ([Red], [DBNum1]) shows the number as General.
    if (tokens().empty() && tagged_) {
        // An untagged empty section gets no token and stays Literal, showing nothing.
        Add(TokenKind::General);
        general = true;
    }
    for (auto& token : tokens()) MakeLiteral(token);
    section_.kind = text      ? SectionKind::Text
                    : general ? SectionKind::General
                              : SectionKind::Literal;
}

// Everything not listed counts as a date part, including AmPm, Elapsed and the Minute, Month and
// SubSecond kinds set later.
bool IsDatePart(TokenKind kind) {
    return kind != TokenKind::Literal && kind != TokenKind::Digit &&
           kind != TokenKind::DecimalPoint && kind != TokenKind::Slash &&
           kind != TokenKind::Denominator && kind != TokenKind::Percent &&
           kind != TokenKind::Exponent && kind != TokenKind::Text && kind != TokenKind::General;
}

bool IsHour(const FormatToken& token) {
    return token.kind == TokenKind::Hour ||
           (token.kind == TokenKind::Elapsed && token.symbol == 'h');
}

bool IsSecond(const FormatToken& token) {
    return token.kind == TokenKind::Second ||
           (token.kind == TokenKind::Elapsed && token.symbol == 's');
}

// The first pass settles each m/mm as month or minute from the nearest date parts around it. The
// second pass builds sub-second tokens and turns every other non-date token into text. Last,
// elapsedAlone is set when the section's single date part is elapsed.
void SectionParser::ClassifyDate() {
    section_.kind = SectionKind::Date;
    auto& list = tokens();
    // Steps over non-date tokens such as ':' or '-', so "h\" h \"mm" still sees the hour.
    auto neighbour = [&](std::size_t i, int step) -> const FormatToken* {
        for (auto j = static_cast<std::ptrdiff_t>(i) + step;
             j >= 0 && j < static_cast<std::ptrdiff_t>(list.size()); j += step) {
            if (IsDatePart(list[j].kind)) return &list[j];
        }
        return nullptr;
    };
    bool minuteRead = false;
    for (std::size_t i = 0; i < list.size(); ++i) {
        auto& token = list[i];
        if (token.kind == TokenKind::AmPm) section_.twelveHour = true;
        if (token.kind == TokenKind::MonthOrMinute) {
            // m right after an hour or right before a second is the minute
            // (h:mm, mm:ss); right after a second it is too (s:m, ss-m),
            // unless a minute has been read already (m-s-m, hh:mm:ss AM/P:
            // the month).
            const FormatToken* before = neighbour(i, -1);
            const FormatToken* after = neighbour(i, +1);
            const bool minute = (before && IsHour(*before)) || (after && IsSecond(*after)) ||
                                (before && IsSecond(*before) && !minuteRead);
            // Example "yyyy-mm-dd hh:mm": the first mm lies between a year and a day, giving
            // Month; the second follows an hour, giving Minute. In "m-s-m" the last m follows a
            // second after a minute was read, giving Month.
            token.kind = minute ? TokenKind::Minute : TokenKind::Month;
            minuteRead |= minute;
        }
    }
    // Counted before sub-second tokens are added, so "[h]" alone counts 1 and "[h]:mm" counts 2.
    int dateParts = 0;
    for (const auto& token : list) dateParts += IsDatePart(token.kind) ? 1 : 0;
    std::vector<FormatToken> result;
    for (std::size_t i = 0; i < list.size(); ++i) {
        // Any point followed by '0' placeholders in a date section qualifies, not only one after
        // seconds.
        if (list[i].kind == TokenKind::DecimalPoint && i + 1 < list.size() &&
            list[i + 1].kind == TokenKind::Digit && list[i + 1].symbol == '0') {
            // ss.000: the point, then tenths, hundredths, thousandths.
            int count = 0;
            while (i + 1 < list.size() && list[i + 1].kind == TokenKind::Digit &&
                   list[i + 1].symbol == '0') {
                ++count, ++i;
            }
            // `i` has moved onto the last zero, so the point sits `count` places back.
            FormatToken point = list[i - count];
            MakeLiteral(point);
            result.push_back(point);
            FormatToken token;
            token.kind = TokenKind::SubSecond;
            token.value = count < kMaxSubSecondDigits ? count : kMaxSubSecondDigits;
            // The section keeps the largest precision it uses, e.g. 2 for "ss.00".
            if (token.value > section_.subSecondDigits) section_.subSecondDigits = token.value;
            result.push_back(token);
            continue;
        }
        FormatToken token = list[i];
        if (!IsDatePart(token.kind)) MakeLiteral(token);
        result.push_back(token);
    }
    list.swap(result);
    for (const auto& token : list) {
        if (token.kind == TokenKind::Elapsed && dateParts == 1 && section_.subSecondDigits == 0) {
            section_.elapsedAlone = true;
        }
    }
}

// The first bar with a placeholder before it and a placeholder or fixed denominator after it makes
// a fraction. Otherwise any exponent makes the section Scientific. Each placeholder gets its part
// (integer, fraction or exponent) and its index within that part.
void SectionParser::ClassifyNumber() {
    auto& list = tokens();
    std::size_t slash = list.size();
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].kind == TokenKind::Slash) {
            bool digitBefore = false, digitAfter = false;
            for (std::size_t j = 0; j < i; ++j) digitBefore |= list[j].kind == TokenKind::Digit;
            for (std::size_t j = i + 1; j < list.size(); ++j) {
                digitAfter |=
                    list[j].kind == TokenKind::Digit || list[j].kind == TokenKind::Denominator;
            }
            if (digitBefore && digitAfter) {
                slash = i;
                break;
            }
        }
    }
    if (slash < list.size()) return ClassifyFraction(slash);

    bool scientific = false;
    for (const auto& token : list) scientific |= token.kind == TokenKind::Exponent;
    section_.kind = scientific ? SectionKind::Scientific : SectionKind::Number;

    std::vector<FormatToken> result;
    DigitPart part = DigitPart::Integer;
    // Indexed by the DigitPart value and read back below as the integer, fraction and exponent
    // counts.
    int counts[3] = {0, 0, 0};
    for (std::size_t i = 0; i < list.size(); ++i) {
        FormatToken token = list[i];
        switch (token.kind) {
            case TokenKind::DecimalPoint:
                // A second point, or one after the exponent, is shown as text: "0.0.0" has one
                // fraction part.
                if (part != DigitPart::Integer)
                    MakeLiteral(token);
                else
                    part = DigitPart::Fraction;
                break;
            case TokenKind::Exponent:
                if (part == DigitPart::Exponent)
                    MakeLiteral(token);
                else
                    part = DigitPart::Exponent;
                break;
            case TokenKind::Digit:
                token.part = part;
                token.value = counts[static_cast<int>(part)]++;
                break;
            case TokenKind::Percent:
                // Each '%' scales by a hundred, so "0%%" adds 4.
                section_.powerOfTen += 2;
                break;
            case TokenKind::Literal:
                if (token.symbol == ',') {
                    // After a placeholder or the point: between two integer
                    // placeholders, thousands separators; right before the
                    // point or with no placeholder left in the section, each
                    // divides by a thousand (#,.#, on 1234567 is 1.2);
                    // otherwise nothing. Anywhere else, a comma.
                    const bool afterDigit =
                        !result.empty() && (result.back().kind == TokenKind::Digit ||
                                            result.back().kind == TokenKind::DecimalPoint);
                    std::size_t next = i + 1;
                    while (next < list.size() && list[next].kind == TokenKind::Literal &&
                           list[next].symbol == ',') {
                        ++next;
                    }
                    // A comma not after a placeholder or point, e.g. ",0", stays as a shown comma;
                    // the commas after it also stay, since each then follows a literal.
                    if (!afterDigit) break;
                    bool digitLater = false;
                    for (std::size_t j = next; j < list.size(); ++j) {
                        digitLater |= list[j].kind == TokenKind::Digit;
                    }
                    if (next < list.size() && list[next].kind == TokenKind::Digit &&
                        part == DigitPart::Integer && result.back().kind == TokenKind::Digit) {
                        section_.grouping = true;
                    } else if (!digitLater || (part == DigitPart::Integer && next < list.size() &&
                                               list[next].kind == TokenKind::DecimalPoint)) {
                        // Example "0,,": no placeholder follows, so two commas subtract 6 and
                        // 1234567 shows as 1. In "0.0,0" neither case holds and the comma is
                        // dropped without effect.
                        section_.powerOfTen -= static_cast<int>(3 * (next - i));
                    }
                    // The whole comma run is consumed and none of its commas are pushed, whether
                    // it grouped, scaled or did nothing.
                    i = next - 1;
                    continue;
                }
                break;
            case TokenKind::General:
            case TokenKind::Text:
                // General and '@' have no meaning in a number section and are dropped rather than
                // shown.
                continue;
            default:
                MakeLiteral(token);
                break;
        }
        result.push_back(token);
    }
    section_.integerDigits = counts[0];
    section_.fractionDigits = counts[1];
    section_.exponentDigits = counts[2];
    list.swap(result);
}

// `slash` is the first bar with placeholders on both sides.
void SectionParser::ClassifyFraction(std::size_t slash) {
    section_.kind = SectionKind::Fraction;
    auto& list = tokens();
    // The numerator is the run of placeholders nearest before the bar; a run
    // before that, apart from it, is the whole number.
    std::size_t numeratorEnd = slash;
    while (list[numeratorEnd - 1].kind != TokenKind::Digit) --numeratorEnd;
    std::size_t numeratorStart = numeratorEnd;
    // Example "# ?/?": tokens are #, ' ', ?, /, ?; the walk back stops at the space, so '#' is the
    // whole part. Commas inside the run belong to the numerator.
    while (numeratorStart > 0 && (list[numeratorStart - 1].kind == TokenKind::Digit ||
                                  (list[numeratorStart - 1].kind == TokenKind::Literal &&
                                   list[numeratorStart - 1].symbol == ','))) {
        --numeratorStart;
    }
    int integers = 0, numerators = 0, denominators = 0;
    std::vector<FormatToken> result;
    for (std::size_t i = 0; i < list.size(); ++i) {
        FormatToken token = list[i];
        if (token.kind == TokenKind::Digit) {
            if (i < numeratorStart) {
                token.part = DigitPart::Integer, token.value = integers++;
            } else if (i < slash) {
                token.part = DigitPart::Numerator, token.value = numerators++;
            } else {
                token.part = DigitPart::Denominator, token.value = denominators++;
            }
        } else if (token.kind == TokenKind::Literal && token.symbol == ',' && i > 0 &&
                   i < numeratorStart && list[i - 1].kind == TokenKind::Digit &&
                   list[i + 1].kind == TokenKind::Digit) {
            section_.grouping = true;
            continue;
        } else if (token.kind == TokenKind::Denominator && i > slash &&
                   section_.fixedDenominator == 0 && denominators == 0) {
            section_.fixedDenominator = token.value;
        } else if (token.kind == TokenKind::Percent) {
            section_.powerOfTen += 2;
        } else if (token.kind == TokenKind::Text || token.kind == TokenKind::General) {
            continue;
        } else if (token.kind != TokenKind::Slash || i != slash) {
            MakeLiteral(token);
        }
        result.push_back(token);
    }
    section_.integerDigits = integers;
    section_.numeratorDigits = numerators;
    section_.denominatorDigits =
        denominators < kMaxDenominatorDigits ? denominators : kMaxDenominatorDigits;
    list.swap(result);

    FractionLayout& layout = section_.fraction;
    // Starts at list.size() to mean unset; the chosen bar always resets it, so first and last
    // bound the numerator, bar and denominator tokens.
    layout.first = list.size();
    layout.denominatorPlaceholders = denominators;
    bool wholeAllHash = true;
    char numeratorLead = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const auto& token = list[i];
        const bool digit = token.kind == TokenKind::Digit;
        if (digit && token.part == DigitPart::Integer) {
            layout.lastInteger = i;
            wholeAllHash &= token.symbol == '#';
        } else if ((digit && token.part != DigitPart::Integer) || token.kind == TokenKind::Slash ||
                   token.kind == TokenKind::Denominator) {
            if (layout.first == list.size()) layout.first = i;
            layout.last = i;
        }
        if (digit && token.part == DigitPart::Numerator && numeratorLead == 0) {
            numeratorLead = token.symbol;
        }
    }
    // No whole-number placeholders count as all '#'. Example: "# #/#" gives true, and "# ?/?"
    // false because the numerator starts with '?'.
    layout.separatorGoesWithWhole = wholeAllHash && numeratorLead != '?';
}

}  // namespace

// A NaN value fails every comparison except NotEqual, so it matches only None and NotEqual
// sections.
bool FormatSection::Matches(double value) const {
    switch (comparison) {
        case Comparison::None:
            return true;
        case Comparison::Less:
            return value < operand;
        case Comparison::LessEqual:
            return value <= operand;
        case Comparison::Greater:
            return value > operand;
        case Comparison::GreaterEqual:
            return value >= operand;
        case Comparison::Equal:
            return value == operand;
        case Comparison::NotEqual:
            return value != operand;
    }
    return true;
}

// True only when each value the condition accepts is below zero: [<0], [<=-1] or [=-5]; [<=0]
// accepts 0 and gives false.
bool FormatSection::ConditionImpliesNegative() const {
    switch (comparison) {
        case Comparison::Less:
            return operand <= 0;
        case Comparison::LessEqual:
        case Comparison::Equal:
            return operand < 0;
        default:
            return false;
    }
}

// Example: [=0], [>0] and [>=0] give true; [>-1] and [<5] give false.
bool FormatSection::LeavesTheRestSigned() const {
    return comparison == Comparison::Equal ||
           ((comparison == Comparison::Greater || comparison == Comparison::GreaterEqual) &&
            operand >= 0);
}

namespace {

// Marks Number sections with no scaling and ASCII numerals whose tokens are '#'s, then '0's, then
// at most one point followed only by '0's. "#,##0.00" qualifies, since its grouping commas are no
// longer tokens, with plainZeros 1 and plainPoint true. "0.#", "?0" or any literal text
// disqualify.
void MarkPlainFixed(FormatSection& section) {
    if (section.kind != SectionKind::Number || section.powerOfTen != 0 ||
        section.numerals != NumeralStyle::Ascii || section.integerDigits == 0) {
        return;
    }
    int zeros = 0;
    bool point = false;
    for (const FormatToken& token : section.tokens) {
        if (token.kind == TokenKind::DecimalPoint && !point) {
            point = true;
        } else if (token.kind != TokenKind::Digit) {
            return;
        } else if (point) {
            if (token.part != DigitPart::Fraction || token.symbol != '0') return;
        } else if (token.part != DigitPart::Integer) {
            return;
        } else if (token.symbol == '0') {
            ++zeros;
        } else if (token.symbol != '#' || zeros > 0) {
            return;
        }
    }
    section.plainFixed = true;
    section.plainZeros = zeros;
    section.plainPoint = point;
}

}  // namespace

std::shared_ptr<const NumberFormat::Parsed> ParseFormatCode(std::string_view code) {
    // nullptr also stands for General: the empty code and the word General alone, in any case.
    // "General;…" is parsed as sections.
    if (code.empty() || (code.size() == 7 && StartsWithNoCase(code, 0, "general"))) return nullptr;
    auto parsed = std::make_shared<NumberFormat::Parsed>();
    std::size_t at = 0;
    while (true) {
        if (parsed->sections.size() == kMaxSections) return nullptr;
        parsed->sections.emplace_back();
        // The parser holds a reference to sections.back(), which the next emplace_back may move,
        // so each parser lives for one iteration only.
        SectionParser parser(parsed->literals, parsed->sections.back());
        if (!parser.Read(code, at)) return nullptr;
        // Classify must follow Read, and MarkPlainFixed must follow Classify, which sets the kind,
        // parts and scaling it checks.
        parser.Classify();
        MarkPlainFixed(parsed->sections.back());
        if (at >= code.size()) break;
        // A trailing ';' adds one more empty section, e.g. "0;" gives two.
        ++at;  // the ';'
    }
    return parsed;
}

}  // namespace lanxi::workbook
