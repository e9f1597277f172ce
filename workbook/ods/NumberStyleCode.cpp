/*
 * Builds a spreadsheet format code in style_.code from an OpenDocument number style that arrives
 * as a stream. The constructor reads the style element's own attributes, and then each child
 * element comes as Start, Text and End calls. depth_ counts the open elements, so only direct
 * children add to the code. Text and currency symbols are gathered between Start and End and
 * quoted into the code when the element closes. style_.mapped is cleared whenever the style asks
 * for something the code cannot say: another calendar or numeral system, embedded text, an odd
 * display factor, an unknown element, or names in a language other than zh or en.
 */
#include "NumberStyleCode.h"

#include <algorithm>

#include "workbook/xlsx/XmlStream.h"

namespace lanxi::workbook {

namespace {

// A small non-negative count from an attribute; `fallback` when missing or
// not one. Capped: no format has more than a few dozen digits.
int Count(const char** attributes, std::string_view name, int fallback) {
    const char* text = FindAttribute(attributes, name);
    if (text == nullptr || *text == '\0') return fallback;
    int value = 0;
    // Capping at 1000 while accumulating keeps a long run of digits from overflowing the int. "12"
    // gives 12 and "45" gives 30; "-1" and "1a" stop on a non-digit and give the fallback.
    for (; *text >= '0' && *text <= '9'; ++text) value = std::min(value * 10 + (*text - '0'), 1000);
    return *text == '\0' ? std::min(value, 30) : fallback;
}

// An attribute's value; empty when it is missing.
std::string_view Value(const char** attributes, std::string_view name) {
    const char* value = FindAttribute(attributes, name);
    return value == nullptr ? std::string_view() : std::string_view(value);
}

bool IsLong(const char** attributes) {
    return Value(attributes, "style") == "long";
}

// The digits before the point: `minimum` of them always shown, grouped by
// thousands when asked (#,##0).
std::string IntegerDigits(int minimum, bool grouping, int width = 1) {
    // Without grouping, minimum 0 and width 1 give "#", minimum 2 gives "00", and minimum 1 with
    // width 3 gives "##0".
    if (!grouping) {
        if (minimum == 0) return std::string(static_cast<std::size_t>(width), '#');
        return std::string(static_cast<std::size_t>(std::max(width - minimum, 0)), '#') +
               std::string(static_cast<std::size_t>(minimum), '0');
    }
    // The digits are padded to four so a comma fits three from the right. Minimum 1 gives "###0",
    // then "#,##0"; minimum 0 gives "#,###"; minimum 5 gives "00,000".
    std::string digits = std::string(static_cast<std::size_t>(std::max(4 - minimum, 0)), '#') +
                         std::string(static_cast<std::size_t>(minimum), '0');
    digits.insert(digits.size() - 3, 1, ',');
    return digits;
}

}  // namespace

NumberStyleBuilder::NumberStyleBuilder(std::string_view kind, const char** attributes) {
    percentage_ = kind == "percentage-style";
    style_.boolean = kind == "boolean-style";
    // Only the first hours, minutes or seconds part takes this flag, in AddDatePart.
    elapsed_ = kind == "time-style" && Value(attributes, "truncate-on-overflow") == "false";
    if (const char* language = FindAttribute(attributes, "language")) language_ = language;
    const std::string_view numerals = Value(attributes, "transliteration-format");
    if (!numerals.empty() && numerals != "1") style_.mapped = false;
    const std::string_view calendar = Value(attributes, "calendar");
    if (!calendar.empty() && calendar != "gregorian") style_.mapped = false;
}

void NumberStyleBuilder::Start(std::string_view name, const char** attributes) {
    // The style element itself never passes through Start, so depth 1 is a direct child of the
    // style.
    ++depth_;
    if (depth_ > 1) {
        // Inside a part: embedded text of a number is placed among its digits.
        if (name == "embedded-text") style_.mapped = false;
        return;
    }
    const std::string_view calendar = Value(attributes, "calendar");
    if (!calendar.empty() && calendar != "gregorian") style_.mapped = false;
    if (name == "number") {
        AddNumber(attributes);
    } else if (name == "scientific-number") {
        AddScientific(attributes);
    } else if (name == "fraction") {
        AddFraction(attributes);
    } else if (name == "text" || name == "currency-symbol") {
        collecting_ = name == "text" ? "text" : "currency-symbol";
        literal_.clear();
    } else if (name == "text-content") {
        style_.code += '@';
    } else if (name == "fill-character") {
        collecting_ = "fill-character";
        literal_.clear();
    } else if (name == "map") {
        // Spaces are stripped from the condition, so "value() >= 0" is stored as "value()>=0".
        std::string condition;
        if (const char* written = FindAttribute(attributes, "condition")) {
            for (const char* c = written; *c != '\0'; ++c) {
                if (*c != ' ') condition += *c;
            }
        }
        const char* applied = FindAttribute(attributes, "apply-style-name");
        style_.maps.push_back({std::move(condition), applied == nullptr ? "" : applied});
    } else if (name == "boolean" || name == "text-properties") {
        // A boolean shows as TRUE or FALSE; colours change no text.
    } else if (name == "year" || name == "month" || name == "day" || name == "day-of-week" ||
               name == "hours" || name == "minutes" || name == "seconds" || name == "am-pm") {
        AddDatePart(name, attributes);
    } else {
        // An era, a quarter, a week of the year, anything new.
        style_.mapped = false;
    }
}

void NumberStyleBuilder::End(std::string_view) {
    // depth_ drops on every End, but only the close of a gathering element at depth 1 writes
    // anything.
    if (--depth_ > 0 || collecting_.empty()) return;
    if (collecting_ == "fill-character") {
        if (!literal_.empty()) {
            // A fill character becomes "*" followed by the gathered text; empty text adds nothing.
            style_.code += '*';
            style_.code += literal_;
        }
    } else if (collecting_ == "text" && percentage_) {
        // The percent sign of a percentage style scales the value, as in the
        // engine's codes; the rest is literal.
        std::size_t from = 0;
        // "50 %" gives AddLiteral("50 "), then %, then AddLiteral(""), which writes nothing: "50
        // "%.
        for (std::size_t at = literal_.find('%'); at != std::string::npos;
             from = at + 1, at = literal_.find('%', from)) {
            AddLiteral(std::string_view(literal_).substr(from, at - from));
            style_.code += '%';
        }
        AddLiteral(std::string_view(literal_).substr(from));
    } else {
        AddLiteral(literal_);
    }
    collecting_ = {};
}

void NumberStyleBuilder::Text(std::string_view text) {
    // Text inside nested elements is left out of the literal.
    if (!collecting_.empty() && depth_ == 1) literal_ += text;
}

void NumberStyleBuilder::AddLiteral(std::string_view text) {
    // Quoted, with each double quote escaped outside the quotes.
    std::size_t from = 0;
    // a"b gives "a", then \", then "b". No empty quotes are written around a leading or doubled
    // quote, and empty text writes nothing.
    while (from < text.size()) {
        const std::size_t quote = std::min(text.find('"', from), text.size());
        if (quote > from) {
            style_.code += '"';
            style_.code += text.substr(from, quote - from);
            style_.code += '"';
        }
        if (quote < text.size()) style_.code += "\\\"";
        from = quote + 1;
    }
}

void NumberStyleBuilder::AddNumber(const char** attributes) {
    const int minimum = Count(attributes, "min-integer-digits", 0);
    const bool grouping = Value(attributes, "grouping") == "true";
    if (!Value(attributes, "decimal-replacement").empty()) style_.mapped = false;
    const int places = Count(attributes, "decimal-places", -1);
    // Count's fallback of -1 marks decimal-places as missing or not a number.
    if (places < 0 && !grouping && minimum <= 1) {
        // No decimal places given: the spreadsheet's General.
        style_.code += "General";
        return;
    }
    style_.code += IntegerDigits(minimum, grouping);
    if (places > 0) {
        // min-decimal-places defaults to places and is capped by it, so places 3 with minimum 1
        // gives ".0##".
        const int shown = std::min(Count(attributes, "min-decimal-places", places), places);
        style_.code += '.';
        style_.code.append(static_cast<std::size_t>(shown), '0');
        style_.code.append(static_cast<std::size_t>(places - shown), '#');
    }
    if (const char* factor = FindAttribute(attributes, "display-factor")) {
        std::string_view text(factor);
        // Each comma after the digits scales by a thousand: "1000" adds one and "1000000" adds
        // two. "1" adds nothing, and any other factor clears mapped.
        if (text.size() >= 4 && (text.size() - 1) % 3 == 0 && text.front() == '1' &&
            text.find_first_not_of('0', 1) == std::string_view::npos) {
            style_.code.append((text.size() - 1) / 3, ',');
        } else if (text != "1") {
            style_.mapped = false;
        }
    }
}

void NumberStyleBuilder::AddScientific(const char** attributes) {
    const int minimum = Count(attributes, "min-integer-digits", 1);
    const int interval = Count(attributes, "exponent-interval", 1);
    // The exponent interval sets the width, so an interval of 3 gives "##0", which the section
    // writer shows in engineering notation.
    style_.code += IntegerDigits(minimum, false, std::max(interval, 1));
    const int places = Count(attributes, "decimal-places", 0);
    if (places > 0) {
        style_.code += '.';
        style_.code.append(static_cast<std::size_t>(places), '0');
    }
    style_.code += "E+";
    // With defaults, two decimal places give "0.00E+00".
    style_.code.append(
        static_cast<std::size_t>(std::max(Count(attributes, "min-exponent-digits", 2), 1)), '0');
}

void NumberStyleBuilder::AddFraction(const char** attributes) {
    // A whole part is written only when the attribute is present: minimum 0 gives "# ", followed
    // by a space.
    if (FindAttribute(attributes, "min-integer-digits") != nullptr) {
        style_.code += IntegerDigits(Count(attributes, "min-integer-digits", 0), false);
        style_.code += ' ';
    }
    style_.code.append(
        static_cast<std::size_t>(std::max(Count(attributes, "min-numerator-digits", 1), 1)), '?');
    style_.code += '/';
    const int fixed = Count(attributes, "denominator-value", 0);
    // Count caps the value at 30, so here it only tells whether a positive denominator was given.
    // The attribute's own text is written, e.g. "?/64".
    if (fixed > 0) {
        style_.code += FindAttribute(attributes, "denominator-value");
    } else {
        style_.code.append(
            static_cast<std::size_t>(std::max(Count(attributes, "min-denominator-digits", 1), 1)),
            '?');
    }
}

void NumberStyleBuilder::NeedNames() {
    // With no language, or zh, month and day names follow the default zh_CN ones.
    if (language_.empty() || language_ == "zh") return;
    // The tag is placed once, at the very start of the code, even when parts come before this one.
    if (language_ == "en" && style_.code.rfind("[$-409]", 0) != 0) {
        style_.code.insert(0, "[$-409]");
    } else if (language_ != "en") {
        style_.mapped = false;
    }
}

void NumberStyleBuilder::AddDatePart(std::string_view name, const char** attributes) {
    const bool isLong = IsLong(attributes);
    std::string token;
    if (name == "year") {
        token = isLong ? "yyyy" : "yy";
    } else if (name == "month") {
        const bool textual = Value(attributes, "textual") == "true";
        // Textual months become mmm or mmmm; numeric ones become m or mm.
        if (textual) NeedNames();
        token = textual ? (isLong ? "mmmm" : "mmm") : (isLong ? "mm" : "m");
    } else if (name == "day") {
        token = isLong ? "dd" : "d";
    } else if (name == "day-of-week") {
        NeedNames();
        token = isLong ? "dddd" : "ddd";
    } else if (name == "am-pm") {
        NeedNames();
        token = "AM/PM";
    } else {
        // A lone "m" here becomes the minute in the engine only by its place next to an hour or a
        // second.
        token = name == "hours"     ? (isLong ? "hh" : "h")
                : name == "minutes" ? (isLong ? "mm" : "m")
                                    : (isLong ? "ss" : "s");
        // The first unit of a duration is not taken modulo the next one up.
        if (elapsed_) {
            // For a time-style with truncate-on-overflow false, long hours give "[hh]". Later
            // units stay plain.
            token = "[" + token + "]";
            elapsed_ = false;
        }
        if (name == "seconds") {
            const int places = Count(attributes, "decimal-places", 0);
            // Two decimal places on long seconds give "ss.00".
            if (places > 0) token += "." + std::string(static_cast<std::size_t>(places), '0');
        }
    }
    style_.code += token;
}

}  // namespace lanxi::workbook
