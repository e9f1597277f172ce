#include "NumberFormat.h"

#include <cmath>

#include "BuiltInFormats.h"
#include "FormatCode.h"
#include "GeneralFormat.h"
#include "SectionWriters.h"

namespace lanxi::workbook {

namespace {

// What the spreadsheet shows for a date it cannot show, and for a value
// that no section's condition admits.
constexpr std::string_view kNotShown = "########";
constexpr std::string_view kNotANumber = "#NUM!";

// The system's long date and time, as a Simplified Chinese desktop has them.
constexpr std::string_view kSystemLongDate = "yyyy\"年\"m\"月\"d\"日\"";
constexpr std::string_view kSystemTime = "h:mm:ss";

bool ContainsNoCase(std::string_view text, std::string_view part) {
    for (std::size_t i = 0; i + part.size() <= text.size(); ++i) {
        std::size_t j = 0;
        while (j < part.size() && (text[i + j] | 0x20) == (part[j] | 0x20)) ++j;
        if (j == part.size()) return true;
    }
    return false;
}

// The section that shows a number. Without one, the number shows as
// General, or not at all when conditions leave it out.
struct Choice {
    const FormatSection* section = nullptr;
    bool minus = false;
    bool unshown = false;
};

// The section that shows text cells: the fourth, or a last one with @.
const FormatSection* TextSection(const NumberFormat::Parsed& format) {
    const auto& sections = format.sections;
    if (sections.size() == 4 || sections.back().kind == SectionKind::Text) return &sections.back();
    return nullptr;
}

// How many sections show numbers: a text section after them is not one.
std::size_t NumberSectionCount(const NumberFormat::Parsed& format) {
    const std::size_t count = format.sections.size();
    if (count == 4) return 3;
    return count > 1 && format.sections.back().kind == SectionKind::Text ? count - 1 : count;
}

// Which section shows `value`, and whether a minus sign goes before it.
Choice ChooseSection(const NumberFormat::Parsed& format, double value) {
    const auto& sections = format.sections;
    const std::size_t count = NumberSectionCount(format);
    const bool negative = value < 0;
    const bool conditional =
        sections[0].HasCondition() || (count > 1 && sections[1].HasCondition());
    if (!conditional) {
        if (count == 1 || (value >= 0 && (count == 2 || value > 0))) {
            return {&sections[0], negative};
        }
        if (negative) return {&sections[1], false};
        return {&sections[2], false};
    }
    auto shown = [&](const FormatSection& section) {
        return Choice{&section, negative && !section.ConditionImpliesNegative()};
    };
    const bool firstMatches = sections[0].HasCondition() ? sections[0].Matches(value)
                                                         : (count >= 3 ? value > 0 : value >= 0);
    if (firstMatches) return shown(sections[0]);
    if (count == 1) return {};
    if (!sections[1].HasCondition()) {
        // The classic negative section without a condition of its own. After
        // a first section for numbers at or above a threshold it holds the
        // rest, negative numbers with their sign ([>=10000]0.0,"万";0).
        if (count == 2) return {&sections[1], negative && sections[0].LeavesTheRestSigned()};
        if (negative) return {&sections[1], false};
        return shown(sections[2]);
    }
    if (sections[1].Matches(value)) return shown(sections[1]);
    if (count >= 3) return shown(sections[2]);
    return {nullptr, false, true};
}

// A section without placeholders. For a text cell (`text` not null) both
// @ and General stand for the text; for a number, both for the number as
// General.
void AppendLiteralSection(const NumberFormat::Parsed& format, const FormatSection& section,
                          double magnitude, const std::string_view* text, std::string& out) {
    for (const auto& token : section.tokens) {
        if (AppendFixedText(format, token, out)) continue;
        if (token.kind != TokenKind::Text && token.kind != TokenKind::General) continue;
        if (text != nullptr)
            out += *text;
        else
            ChineseNumerals::AppendGeneral(section.numerals, magnitude, out);
    }
}

void AppendNumber(const NumberFormat::Parsed* format, double value, std::string_view written,
                  bool date1904, std::string& out) {
    if (!std::isfinite(value)) {
        out += kNotANumber;
        return;
    }
    if (format == nullptr) return AppendGeneral(value, out, written);
    // A format that is only a text section (@"元") leaves numbers General.
    if (format->sections.size() == 1 && format->sections[0].kind == SectionKind::Text) {
        return AppendGeneral(value, out, written);
    }
    const Choice choice = ChooseSection(*format, value);
    if (choice.section == nullptr) {
        // No section admits the value: a lone conditional section leaves it
        // to General, two leave it unshown.
        if (choice.unshown)
            out += kNotShown;
        else
            AppendGeneral(value, out, written);
        return;
    }
    const FormatSection& section = *choice.section;
    const double magnitude = std::fabs(value);
    if (section.kind == SectionKind::Date) {
        // The 1904 system shows negative dates and times with a sign, and
        // both systems show a negative duration so ([h] on -1.2 is -28);
        // the 1900 system cannot show a negative date or time of day.
        if (choice.minus && !date1904 && !section.elapsedAlone) {
            out += kNotShown;
            return;
        }
        const std::size_t start = out.size();
        if (choice.minus) out += '-';
        if (!AppendDateSection(*format, section, magnitude, date1904, out)) {
            out.resize(start);
            out += kNotShown;
        }
        return;
    }
    if (choice.minus) out += '-';
    switch (section.kind) {
        case SectionKind::Number:
        case SectionKind::Scientific:
        case SectionKind::Fraction:
            AppendNumberSection(*format, section, magnitude, out, written);
            break;
        default:
            AppendLiteralSection(*format, section, magnitude, nullptr, out);
            break;
    }
}

void AppendTextCell(const NumberFormat::Parsed* format, std::string_view text, std::string& out) {
    const FormatSection* section = format != nullptr ? TextSection(*format) : nullptr;
    if (section == nullptr) {
        out += text;
        return;
    }
    AppendLiteralSection(*format, *section, 0, &text, out);
}

}  // namespace

NumberFormat::NumberFormat() = default;

NumberFormat::NumberFormat(std::string_view code) {
    // The system's date and time formats follow the desktop, not the code.
    if (ContainsNoCase(code, "[$-F800]") || ContainsNoCase(code, "[$-x-sysdate]")) {
        code = kSystemLongDate;
    } else if (ContainsNoCase(code, "[$-F400]") || ContainsNoCase(code, "[$-x-systime]")) {
        code = kSystemTime;
    }
    parsed_ = ParseFormatCode(code);
}

bool NumberFormat::ShowsTextAsIs() const {
    return parsed_ == nullptr || TextSection(*parsed_) == nullptr;
}

void NumberFormat::AppendText(std::string_view text, std::string& out) const {
    AppendTextCell(parsed_.get(), text, out);
}

NumberFormat NumberFormat::BuiltIn(int id) {
    return NumberFormat(BuiltInFormatCode(id));
}

void NumberFormat::AppendNumber(double value, std::string_view written, bool date1904,
                                std::string& out) const {
    lanxi::workbook::AppendNumber(parsed_.get(), value, written, date1904, out);
}

void NumberFormat::Append(const CellValue& cell, bool date1904, std::string& out) const {
    switch (cell.kind) {
        case CellKind::Number:
            lanxi::workbook::AppendNumber(parsed_.get(), cell.number, {}, date1904, out);
            return;
        case CellKind::Boolean:
            out += cell.boolean ? "TRUE" : "FALSE";
            return;
        case CellKind::Text:
            AppendTextCell(parsed_.get(), cell.text, out);
            return;
        case CellKind::Error:
            out += cell.text;
            return;
    }
}

}  // namespace lanxi::workbook
