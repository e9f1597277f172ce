#include "ResultList.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <stdexcept>

namespace lanxi {
namespace {

// The tag alone places an item, so that growing the table never hashes the
// items again.
std::uint32_t TagOf(std::uint64_t hash) {
    const auto tag = static_cast<std::uint32_t>(hash ^ (hash >> 32));
    return tag == 0 ? 1 : tag;
}

}  // namespace

std::size_t ResultList::Find(std::string_view item, std::uint32_t tag) const {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = tag & mask;; i = (i + 1) & mask) {
        const Slot& slot = slots_[i];
        if (slot.tag == 0) return i;
        if (slot.tag == tag && (*this)[slot.index] == item) return i;
    }
}

void ResultList::Grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.empty() ? 64 : old.size() * 2, Slot{});
    const std::size_t mask = slots_.size() - 1;
    for (const Slot& slot : old) {
        if (slot.tag == 0) continue;
        std::size_t i = slot.tag & mask;
        while (slots_[i].tag != 0) i = (i + 1) & mask;
        slots_[i] = slot;
    }
}

bool ResultList::Add(std::string_view item) {
    return Add(item, TagOf(std::hash<std::string_view>{}(item)));
}

bool ResultList::AddFrom(const ResultList& other, std::size_t index) {
    const std::size_t ahead = index + kAhead;
    if (ahead < other.size() && !slots_.empty()) {
        __builtin_prefetch(&slots_[other.tags_[ahead] & (slots_.size() - 1)]);
    }
    return Add(other[index], other.tags_[index]);
}

bool ResultList::Add(std::string_view item, std::uint32_t tag) {
    // Kept at most half full so that probes stay short.
    if ((offsets_.size() + 1) * 2 > slots_.size()) Grow();
    Slot& slot = slots_[Find(item, tag)];
    if (slot.tag != 0) return false;
    if (offsets_.size() >= 0xFFFFFFFFu) throw std::length_error("too many items");
    slot = Slot{static_cast<std::uint32_t>(offsets_.size()), tag};
    offsets_.push_back(arena_.size());
    tags_.push_back(tag);
    arena_.append(item);
    return true;
}

void ResultList::Prefetch(std::string_view item) const {
    if (slots_.empty()) return;
    const std::uint64_t hash = std::hash<std::string_view>{}(item);
    __builtin_prefetch(&slots_[TagOf(hash) & (slots_.size() - 1)]);
}

bool ResultList::Contains(std::string_view item) const {
    if (slots_.empty()) return false;
    const std::uint64_t hash = std::hash<std::string_view>{}(item);
    return slots_[Find(item, TagOf(hash))].tag != 0;
}

void ResultList::Clear() {
    arena_.clear();
    arena_.shrink_to_fit();
    offsets_.clear();
    offsets_.shrink_to_fit();
    tags_.clear();
    tags_.shrink_to_fit();
    slots_.clear();
    slots_.shrink_to_fit();
}

void ResultList::Empty() {
    arena_.clear();
    offsets_.clear();
    tags_.clear();
    std::fill(slots_.begin(), slots_.end(), Slot{});
}

std::string ResultList::ToText(std::string_view lineEnd) const {
    std::string text;
    text.reserve(arena_.size() + lineEnd.size() * offsets_.size());
    for (std::size_t i = 0; i < offsets_.size(); ++i) {
        text.append((*this)[i]);
        text.append(lineEnd);
    }
    return text;
}

}  // namespace lanxi
