// The unique items of one file, in the order in which they were first found,
// with a hash index beside the list so that membership costs O(1) however
// many items a file holds.
//
// Membership is equality of bytes. The extractors hand in items that are
// already in small letters (e-mail) or digits only (mobile), for which that is
// the same as the case-blind comparison the program promises.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lanxi {

class ResultList {
public:
    // Appends `item` unless an equal item is held; true when appended.
    bool Add(std::string_view item);
    bool Contains(std::string_view item) const;

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    std::string_view operator[](std::size_t index) const {
        const Entry& e = entries_[index];
        return {arena_.data() + e.offset, e.length};
    }
    void Clear();

    // Every item followed by CR LF, in list order (the result file's bytes).
    std::string ToText() const;

private:
    struct Entry {
        std::size_t offset;
        std::size_t length;
        std::uint64_t hash;
    };

    std::size_t FindSlot(std::string_view item, std::uint64_t hash) const;
    void Rehash(std::size_t slotCount);

    std::string arena_;
    std::vector<Entry> entries_;
    std::vector<std::uint32_t> slots_;  // entry index + 1; 0 is an empty slot
};

}  // namespace lanxi
