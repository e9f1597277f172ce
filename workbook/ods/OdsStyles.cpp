#include "OdsStyles.h"

#include "workbook/xlsx/XmlStream.h"

namespace lanxi::workbook {

namespace {

bool IsNumberStyle(std::string_view name) {
    return name == "number-style" || name == "percentage-style" || name == "currency-style" ||
           name == "date-style" || name == "time-style" || name == "boolean-style" ||
           name == "text-style";
}

std::string AttributeOr(const char** attributes, std::string_view name) {
    const char* value = FindAttribute(attributes, name);
    return value == nullptr ? std::string() : std::string(value);
}

// Parent chains longer than this are taken to loop.
constexpr int kStyleChainLimit = 32;

}  // namespace

OdsStyles::OdsStyles() = default;
OdsStyles::~OdsStyles() = default;
OdsStyles::OdsStyles(OdsStyles&&) noexcept = default;
OdsStyles& OdsStyles::operator=(OdsStyles&&) noexcept = default;

void OdsStyles::Start(std::string_view name, const char** attributes) {
    if (building_) {
        ++depth_;
        building_->Start(name, attributes);
        return;
    }
    if (IsNumberStyle(name)) {
        building_ = std::make_unique<NumberStyleBuilder>(name, attributes);
        buildingName_ = AttributeOr(attributes, "name");
        depth_ = 0;
        return;
    }
    const char* family = FindAttribute(attributes, "family");
    if (family == nullptr || std::string_view(family) != "table-cell") return;
    const char* dataStyle = FindAttribute(attributes, "data-style-name");
    if (name == "default-style") {
        if (dataStyle != nullptr) defaultDataStyle_ = dataStyle;
    } else if (name == "style") {
        CellStyle& style = cellStyles_[AttributeOr(attributes, "name")];
        style.parent = AttributeOr(attributes, "parent-style-name");
        if (dataStyle != nullptr) style.dataStyle = dataStyle;
        resolved_.clear();
    }
}

void OdsStyles::End(std::string_view name) {
    if (!building_) return;
    if (depth_ > 0) {
        --depth_;
        building_->End(name);
        return;
    }
    numberStyles_[buildingName_] = building_->Finish();
    building_.reset();
    resolved_.clear();
}

void OdsStyles::Text(std::string_view text) {
    if (building_) building_->Text(text);
}

const OdsStyles::Display& OdsStyles::ForCellStyle(std::string_view cellStyle) {
    const std::string key(cellStyle);
    auto found = resolved_.find(key);
    if (found == resolved_.end()) found = resolved_.emplace(key, Resolve(cellStyle)).first;
    return found->second;
}

OdsStyles::Display OdsStyles::Resolve(std::string_view cellStyle) {
    std::string name(cellStyle.empty() ? "Default" : cellStyle);
    std::optional<std::string> dataStyle;
    for (int step = 0; step < kStyleChainLimit && !dataStyle; ++step) {
        const auto style = cellStyles_.find(name);
        if (style == cellStyles_.end()) break;
        dataStyle = style->second.dataStyle;
        if (style->second.parent.empty() || style->second.parent == name) break;
        name = style->second.parent;
    }
    if (!dataStyle) dataStyle = defaultDataStyle_;
    static const NumberFormat general;
    if (!dataStyle) return {&general, false};
    const auto number = numberStyles_.find(*dataStyle);
    if (number == numberStyles_.end()) return {&general, false};
    if (number->second.boolean) return {&general, true};
    const std::optional<std::string> code = CodeOf(*dataStyle);
    if (!code) return {};
    auto& format = formats_[*code];
    if (!format) format = std::make_unique<NumberFormat>(*code);
    return {format.get(), false};
}

std::optional<std::string> OdsStyles::CodeOf(const std::string& numberStyle) const {
    const NumberStyleCode& own = numberStyles_.at(numberStyle);
    if (!own.mapped) return std::nullopt;
    auto section = [this](const std::string& name) -> std::optional<std::string> {
        const auto found = numberStyles_.find(name);
        if (found == numberStyles_.end() || !found->second.mapped || found->second.boolean) {
            return std::nullopt;
        }
        return found->second.code;
    };
    const auto& maps = own.maps;
    if (maps.empty()) return own.code;
    if (maps.size() == 1 && maps[0].condition == "value()>=0") {
        const auto first = section(maps[0].style);
        if (first) return *first + ";" + own.code;
    } else if (maps.size() == 2 && maps[0].condition == "value()>0" &&
               maps[1].condition == "value()<0") {
        const auto first = section(maps[0].style);
        const auto second = section(maps[1].style);
        if (first && second) return *first + ";" + *second + ";" + own.code;
    }
    return std::nullopt;
}

}  // namespace lanxi::workbook
