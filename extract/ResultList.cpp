#include "ResultList.h"

#include <functional>
#include <stdexcept>

namespace lanxi {

std::size_t ResultList::FindSlot(std::string_view item, std::uint64_t hash) const {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const std::uint32_t slot = slots_[i];
        if (slot == 0) return i;
        const Entry& e = entries_[slot - 1];
        if (e.hash == hash && (*this)[slot - 1] == item) return i;
    }
}

void ResultList::Rehash(std::size_t slotCount) {
    slots_.assign(slotCount, 0);
    const std::size_t mask = slotCount - 1;
    for (std::size_t index = 0; index < entries_.size(); ++index) {
        std::size_t i = entries_[index].hash & mask;
        while (slots_[i] != 0) i = (i + 1) & mask;
        slots_[i] = static_cast<std::uint32_t>(index + 1);
    }
}

bool ResultList::Add(std::string_view item) {
    if (slots_.empty()) Rehash(64);
    const std::uint64_t hash = std::hash<std::string_view>{}(item);
    std::size_t slot = FindSlot(item, hash);
    if (slots_[slot] != 0) return false;
    if (entries_.size() >= 0xFFFFFFFEu) throw std::length_error("too many items");
    entries_.push_back({arena_.size(), item.size(), hash});
    arena_.append(item);
    // Kept at most half full so that probes stay short.
    if (entries_.size() * 2 > slots_.size()) {
        Rehash(slots_.size() * 2);
    } else {
        slots_[slot] = static_cast<std::uint32_t>(entries_.size());
    }
    return true;
}

bool ResultList::Contains(std::string_view item) const {
    if (slots_.empty()) return false;
    const std::uint64_t hash = std::hash<std::string_view>{}(item);
    return slots_[FindSlot(item, hash)] != 0;
}

void ResultList::Clear() {
    arena_.clear();
    arena_.shrink_to_fit();
    entries_.clear();
    entries_.shrink_to_fit();
    slots_.clear();
    slots_.shrink_to_fit();
}

std::string ResultList::ToText() const {
    std::string text;
    text.reserve(arena_.size() + 2 * entries_.size());
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        text.append((*this)[i]);
        text.append("\r\n");
    }
    return text;
}

}  // namespace lanxi
