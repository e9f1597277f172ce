#include "RecentNumberFields.h"

#include <cstring>

namespace lanxi::workbook {

std::size_t RecentNumberFields::SlotOf(std::uint32_t style, std::string_view text) {
    // The first and the last eight bytes (overlapping in shorter texts),
    // the length and the style, mixed by multiplying.
    std::uint64_t head = 0;
    std::uint64_t tail = 0;
    if (text.size() >= 8) {
        std::memcpy(&head, text.data(), 8);
        std::memcpy(&tail, text.data() + text.size() - 8, 8);
    } else {
        std::memcpy(&head, text.data(), text.size());
    }
    const std::uint64_t hash = (head * 0x9E3779B97F4A7C15u) ^ (tail * 0xC2B2AE3D27D4EB4Fu) ^
                               ((std::uint64_t{style} << 8 | text.size()) * 0x165667B19E3779F9u);
    return static_cast<std::size_t>(hash >> 51);  // 13 bits: kSlots
}

bool RecentNumberFields::Find(std::uint32_t style, std::string_view text, std::string_view& field) {
    static_assert(kSlots == std::size_t{1} << 13);
    if (style >= kStyles || text.empty() || text.size() > kLongestText) return false;
    if (uses_.size() <= style) uses_.resize(style + 1);
    StyleUse& use = uses_[style];
    if (use.off) return false;
    if (!slots_) slots_ = std::make_unique<Slot[]>(kSlots);  // zeroed: every slot empty
    const Slot& slot = slots_[SlotOf(style, text)];
    const bool hit = slot.style == style && slot.textLength == text.size() &&
                     std::memcmp(slot.text, text.data(), text.size()) == 0;
    if (hit) {
        field = std::string_view(slot.field, slot.fieldLength);
        ++use.hits;
    }
    if (++use.finds == kWindow) {
        // Fewer than one in sixteen found again: not worth it.
        use.off = use.hits < kWindow / 16;
        use.finds = 0;
        use.hits = 0;
    }
    return hit;
}

void RecentNumberFields::Keep(std::uint32_t style, std::string_view text, std::string_view field) {
    if (style >= kStyles || text.empty() || text.size() > kLongestText ||
        field.size() > kLongestField || !slots_ || uses_.size() <= style || uses_[style].off) {
        return;
    }
    Slot& slot = slots_[SlotOf(style, text)];
    slot.style = style;
    slot.textLength = static_cast<std::uint8_t>(text.size());
    slot.fieldLength = static_cast<std::uint8_t>(field.size());
    std::memcpy(slot.text, text.data(), text.size());
    std::memcpy(slot.field, field.data(), field.size());
}

}  // namespace lanxi::workbook
