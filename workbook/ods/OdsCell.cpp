/*
 * Collects one table cell's value attributes and paragraph text while its XML streams by, then
 * turns them into the text it shows. Begin resets the state and reads the value type; Start, End
 * and Text track nesting, leave out skipped subtrees and collapse white space into text_. Show
 * formats the value through the style's display, or falls back to the saved text through
 * AppendSaved.
 */
#include "OdsCell.h"

#include <charconv>
#include <cstring>

#include "workbook/numfmt/CellValue.h"
#include "workbook/xlsx/IsoDate.h"
#include "workbook/xlsx/XmlStream.h"

namespace lanxi::workbook {

namespace {

// A count attribute (repeats, spaces): at least 1, capped at `cap`.
std::uint64_t Repeats(const char* text, std::uint64_t cap) {
    // Digits are read up to the first non-digit. Returning as soon as the value passes `cap` keeps
    // value*10 from overflowing for any cap up to UINT32_MAX. No digits, or 0, give 1.
    std::uint64_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        value = value * 10 + static_cast<std::uint64_t>(*text - '0');
        if (value > cap) return cap;
    }
    return value == 0 ? 1 : value;
}

bool IsSkipped(std::string_view name) {
    return name == "annotation" || name == "note" || name == "frame" || name == "custom-shape" ||
           name == "ruby-text";
}

}  // namespace

// Every field is reset because one OdsCell serves each cell of the table in turn; afterSpace_ is
// set again whenever a paragraph starts.
void OdsCell::Begin(const char** attributes) {
    type_ = Type::None;
    value_.clear();
    stringValue_.clear();
    style_.clear();
    repeated_ = 1;
    text_.clear();
    paragraphs_ = 0;
    depth_ = 0;
    skipFrom_ = 0;
    inParagraph_ = false;
    std::string_view valueType, dateValue, timeValue, booleanValue, number;
    for (; attributes[0] != nullptr; attributes += 2) {
        const std::string_view name = LocalName(attributes[0]);
        const char* value = attributes[1];
        if (name == "value-type") {
            valueType = value;
        } else if (name == "value") {
            number = value;
        } else if (name == "date-value") {
            dateValue = value;
        } else if (name == "time-value") {
            timeValue = value;
        } else if (name == "boolean-value") {
            booleanValue = value;
        } else if (name == "string-value") {
            stringValue_ = value;
        } else if (name == "style-name") {
            style_ = value;
        } else if (name == "number-columns-repeated") {
            repeated_ = Repeats(value, UINT32_MAX);
        }
    }
    if (valueType.empty() || valueType == "void") return;
    if (valueType == "float" || valueType == "percentage" || valueType == "currency") {
        // Percentages and currency amounts share Scaled. Both keep the value attribute, and Show
        // treats them apart from float only when their style's format is General.
        type_ = valueType == "float" ? Type::Number : Type::Scaled;
        value_ = number;
    } else if (valueType == "date") {
        type_ = Type::Date;
        value_ = dateValue;
    } else if (valueType == "time") {
        type_ = Type::Time;
        value_ = timeValue;
    } else if (valueType == "boolean") {
        type_ = Type::Boolean;
        value_ = booleanValue;
    } else {
        type_ = Type::String;
    }
}

void OdsCell::Start(std::string_view name, const char** attributes) {
    // depth_ rises for every element, skipped or not, so End can tell when the element that began
    // a skip closes.
    ++depth_;
    if (skipFrom_ != 0) return;
    if (depth_ == 1) {
        // Only paragraphs and headings directly in the cell carry its text. Any other child, such
        // as an annotation, is skipped with all it holds.
        if (name != "p" && name != "h") {
            skipFrom_ = depth_;
            return;
        }
        // The second and later paragraphs start on a new line, e.g. paragraphs "a" and "b" give
        // "a\nb".
        if (paragraphs_++ > 0) text_ += '\n';
        inParagraph_ = true;
        afterSpace_ = true;  // spaces that start a paragraph count for none
        return;
    }
    if (IsSkipped(name)) {
        skipFrom_ = depth_;
    } else if (name == "s") {
        const char* count = FindAttribute(attributes, "c");
        // A cell of a real sheet never holds a gigabyte of spaces; the
        // sheet's text limit would refuse it anyway.
        text_.append(count == nullptr ? 1 : Repeats(count, 64 * 1024), ' ');
    } else if (name == "tab") {
        text_ += '\t';
    } else if (name == "line-break") {
        text_ += '\n';
        afterSpace_ = true;
    }
}

void OdsCell::End(std::string_view) {
    // Closing the element that began a skip ends it. Depth returning to 0 means the top-level
    // paragraph has closed.
    if (skipFrom_ == depth_) skipFrom_ = 0;
    if (--depth_ == 0) inParagraph_ = false;
}

void OdsCell::Text(std::string_view text) {
    if (!inParagraph_ || skipFrom_ != 0) return;
    for (const char c : text) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            // A run of white space becomes one space, and none right after another space, e.g. "
            // a \t b " gives "a b "; a trailing space is kept.
            if (!afterSpace_) text_ += ' ';
            afterSpace_ = true;
        } else {
            text_ += c;
            afterSpace_ = false;
        }
    }
}

void OdsCell::AppendSaved(std::string& out) const {
    if (paragraphs_ > 0) {
        out += text_;
    } else {
        out += type_ == Type::String || type_ == Type::None ? stringValue_ : value_;
    }
}

void OdsCell::Show(const OdsStyles::Display& display, std::string& out) const {
    const NumberFormat* format = display.format;
    // A date, a time, a percentage or an amount whose style has no number
    // format was shown in a format of its kind, which its saved text holds.
    if (format != nullptr && format->IsGeneral() && paragraphs_ > 0 && type_ != Type::Number &&
        type_ != Type::String && type_ != Type::Boolean) {
        format = nullptr;
    }
    static const NumberFormat general;
    CellValue value;
    value.kind = CellKind::Number;
    switch (type_) {
        case Type::None:
            return AppendSaved(out);
        case Type::String:
            if (format == nullptr) return AppendSaved(out);
            return format->AppendText(paragraphs_ > 0 ? text_ : stringValue_, out);
        case Type::Boolean:
            value.kind = CellKind::Boolean;
            // Booleans ignore the style's format. "true" or "1" is true, anything else false, and
            // the value is shown as General.
            value.boolean = value_ == "true" || value_ == "1";
            return general.Append(value, false, out);
        case Type::Number:
        case Type::Scaled: {
            // Without saved text, a number still shows as General.
            if (format == nullptr && paragraphs_ > 0) break;
            std::string_view written = value_;
            // from_chars takes no leading '+', and the whole text must parse, so "12abc" or ""
            // falls back to the saved text.
            if (!written.empty() && written.front() == '+') written.remove_prefix(1);
            const auto [end, error] =
                std::from_chars(written.data(), written.data() + written.size(), value.number);
            if (written.empty() || error != std::errc() || end != written.data() + written.size()) {
                break;
            }
            return (format != nullptr ? *format : general)
                .AppendNumber(value.number, written, false, out);
        }
        case Type::Date:
        case Type::Time: {
            const bool date = type_ == Type::Date;
            if (format == nullptr || !(date ? IsoDateSerial(value_, false, value.number)
                                            : IsoDurationDays(value_, value.number))) {
                break;
            }
            // A General format here means the cell had no saved text, since General with
            // paragraphs was dropped above.
            if (!format->IsGeneral()) return format->Append(value, false, out);
            // Nothing saved either: the spreadsheet's own date and time formats.
            static const NumberFormat shortDate = NumberFormat::BuiltIn(14);
            static const NumberFormat dateTime = NumberFormat::BuiltIn(22);
            static const NumberFormat time = NumberFormat::BuiltIn(21);
            // A date serial with no fraction shows as a short date, one with a time of day as date
            // and time; times always use the time format.
            const bool whole =
                value.number == static_cast<double>(static_cast<long long>(value.number));
            return (!date ? time : whole ? shortDate : dateTime).Append(value, false, out);
        }
    }
    // No value the format can take: the text the writer saved.
    AppendSaved(out);
}

}  // namespace lanxi::workbook
