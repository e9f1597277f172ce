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
    // Add(other[index]), without hashing the item again; the slot of
    // other[index + kAhead] is asked for meanwhile (see Prefetch).
    bool AddFrom(const ResultList& other, std::size_t index);
    bool Contains(std::string_view item) const;
    // A hint that `item` is about to be added: starts loading its slot, so
    // that a batch of lookups waits for memory once rather than once each.
    void Prefetch(std::string_view item) const;

    std::size_t size() const { return offsets_.size(); }
    bool empty() const { return offsets_.empty(); }
    std::string_view operator[](std::size_t index) const {
        const std::size_t begin = offsets_[index];
        const std::size_t end = index + 1 < offsets_.size() ? offsets_[index + 1] : arena_.size();
        return {arena_.data() + begin, end - begin};
    }
    void Clear();
    // Holds no items, but keeps its memory for as many again.
    void Empty();

    // Every item followed by `lineEnd`, in list order (with CR LF: the
    // result file's bytes).
    std::string ToText(std::string_view lineEnd = "\r\n") const;

private:
    // A mismatch is settled by the slot alone, as a rule; only an equal tag
    // looks up where the item lies. Eight bytes a slot: the table of a large
    // file's list is the run's largest piece of fresh memory, and each new
    // page of it costs a page fault.
    struct Slot {
        std::uint32_t index = 0;  // of the item in list order
        std::uint32_t tag = 0;    // folded hash, also the home position; 0 marks an empty slot
    };

    // Index of the slot holding `item`, or of the empty slot where it belongs.
    std::size_t Find(std::string_view item, std::uint32_t tag) const;
    void Grow();
    bool Add(std::string_view item, std::uint32_t tag);

    static constexpr std::size_t kAhead = 8;

    std::string arena_;                   // the items back to back, in list order
    std::vector<std::uint64_t> offsets_;  // where each item starts in arena_
    std::vector<std::uint32_t> tags_;     // each item's tag, in list order
    std::vector<Slot> slots_;
};

}  // namespace lanxi
