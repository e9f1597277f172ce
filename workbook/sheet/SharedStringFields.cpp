#include "SharedStringFields.h"

#include "CopiedField.h"
#include "SharedStrings.h"
#include "UsedRangeText.h"

namespace lanxi::workbook {

SharedStringFields::SharedStringFields(const SharedStrings& strings, UsedRangeText& out)
    : strings_(strings), out_(out) {}

void SharedStringFields::Add(std::uint32_t row, std::uint32_t column, std::size_t index) {
    const std::string_view text = strings_[index];
    if (fields_.empty()) fields_.resize(strings_.size());
    Field& field = fields_[index];
    if (field.state == Field::State::Unknown) {
        if (IsPlainField(text)) {
            field.state = Field::State::Plain;
        } else {
            field.state = Field::State::Made;
            field.offset = made_.size();
            AppendCopiedField(text, out_.encoder(), made_);
            field.length = static_cast<std::uint32_t>(made_.size() - field.offset);
        }
    }
    if (field.state == Field::State::Plain) return out_.AddField(row, column, text);
    out_.AddField(row, column, std::string_view(made_).substr(field.offset, field.length));
}

}  // namespace lanxi::workbook
