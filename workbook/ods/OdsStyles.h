// The number formats of an OpenDocument spreadsheet's cell styles, read from
// the styles sections of styles.xml and content.xml as they stream by.
//
// A cell style (style:style of the table-cell family) names its number
// style with style:data-style-name, or inherits one from its parent style.
// A number style with maps (style:map) becomes a code of several sections
// when the maps are those a spreadsheet writes for them: "value()>=0" (two
// sections: not negative; negative) or "value()>0" then "value()<0" (three:
// positive; negative; zero). Any other map, a style that does not map
// (NumberStyleCode.h) or a name that leads nowhere known makes the cell
// style unmapped: its cells show the text saved with them.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "NumberStyleCode.h"
#include "workbook/numfmt/NumberFormat.h"

namespace lanxi::workbook {

class OdsStyles {
public:
    OdsStyles();
    ~OdsStyles();
    OdsStyles(OdsStyles&&) noexcept;
    OdsStyles& operator=(OdsStyles&&) noexcept;

    // Events inside a styles section (office:styles, office:automatic-styles,
    // office:master-styles), the section's own start and end left out.
    void Start(std::string_view name, const char** attributes);
    void End(std::string_view name);
    void Text(std::string_view text);

    // How a cell of the named style shows its value: a format, or nullptr
    // when it shows its saved text. An empty name is the default style.
    // Valid while the styles live.
    struct Display {
        const NumberFormat* format = nullptr;
        bool boolean = false;
    };
    const Display& ForCellStyle(std::string_view cellStyle);

private:
    struct CellStyle {
        std::string parent;
        std::optional<std::string> dataStyle;
    };
    Display Resolve(std::string_view cellStyle);
    // The whole code of a number style, its maps included; nullopt when it
    // does not map.
    std::optional<std::string> CodeOf(const std::string& numberStyle) const;

    std::unordered_map<std::string, NumberStyleCode> numberStyles_;
    std::unordered_map<std::string, CellStyle> cellStyles_;
    std::optional<std::string> defaultDataStyle_;

    // The style element being read, and how deep inside it.
    std::unique_ptr<NumberStyleBuilder> building_;
    std::string buildingName_;
    int depth_ = 0;

    std::unordered_map<std::string, std::unique_ptr<NumberFormat>> formats_;  // by code
    std::unordered_map<std::string, Display> resolved_;                       // by cell style
};

}  // namespace lanxi::workbook
