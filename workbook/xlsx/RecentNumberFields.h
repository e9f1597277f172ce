// The fields (CopiedField.h) of numbers recently shown through a format
// other than General, by style and written text: a column of dates or
// amounts repeats its values, and formatting one costs far more than
// finding it again. A field depends on nothing else while one sheet is read
// (the formats, the date system and the text form are the workbook's).
//
// Direct-mapped: each style and text has one slot, which the last of them
// to be kept there holds. A style whose values are found again too seldom
// (amounts of every value, say) stops being looked up or kept, so that it
// neither costs its cells the looking nor drives out the values of the
// styles that recur. Texts longer than kLongestText, fields longer than
// kLongestField and styles from kStyles on are not kept.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace lanxi::workbook {

class RecentNumberFields {
public:
    static constexpr std::size_t kLongestText = 22;
    static constexpr std::size_t kLongestField = 36;
    static constexpr std::uint32_t kStyles = 4096;

    // The field kept for `text` in `style`, or false.
    bool Find(std::uint32_t style, std::string_view text, std::string_view& field);
    // After a Find of the same style and text that was false.
    void Keep(std::uint32_t style, std::string_view text, std::string_view field);

private:
    struct Slot {
        std::uint32_t style;
        std::uint8_t textLength;  // 0: empty (numbers are never empty)
        std::uint8_t fieldLength;
        char text[kLongestText];
        char field[kLongestField];
    };
    // How a style's lookups went in the current window of kWindow.
    struct StyleUse {
        std::uint32_t finds = 0;
        std::uint32_t hits = 0;
        bool off = false;
    };
    static constexpr std::size_t kSlots = 8192;
    static constexpr std::uint32_t kWindow = 4096;

    static std::size_t SlotOf(std::uint32_t style, std::string_view text);

    std::unique_ptr<Slot[]> slots_;  // made at the first Find
    std::vector<StyleUse> uses_;
};

}  // namespace lanxi::workbook
