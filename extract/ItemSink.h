// Where the extractors put what they find: the file's ResultList, the
// FoundCount of the current file, and the OnItemFound report.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ResultList.h"

namespace lanxi {

// Called after each appended item with the new FoundCount.
using OnItemFound = std::function<void(std::int32_t foundCount)>;

class ItemSink {
public:
    ItemSink(ResultList& list, std::int32_t& foundCount, OnItemFound onItemFound = {})
        : list_(list), foundCount_(foundCount), onItemFound_(std::move(onItemFound)) {}

    void Offer(std::string_view candidate) {
        if (list_.Add(candidate)) Found();
    }

    // Offers every item of `items` in its order (the items of a piece of the
    // text, found apart from the rest).
    void OfferAll(const ResultList& items) {
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (list_.AddFrom(items, i)) Found();
        }
    }

    // Offers every item of `batch` in order, after asking for all their
    // slots at once (see ResultList::Prefetch).
    void OfferAll(const std::vector<std::string_view>& batch) {
        for (std::string_view item : batch) list_.Prefetch(item);
        for (std::string_view item : batch) Offer(item);
    }

private:
    void Found() {
        ++foundCount_;
        if (onItemFound_) onItemFound_(foundCount_);
    }

    ResultList& list_;
    std::int32_t& foundCount_;
    OnItemFound onItemFound_;
};

// Items found in one block, held back and then offered together, in order.
class ItemBatch {
public:
    // Appends the item made of `parts`, joined.
    template <class... Parts>
    void Add(const Parts&... parts) {
        const std::size_t begin = bytes_.size();
        (bytes_.append(parts), ...);
        ends_.push_back({begin, bytes_.size()});
    }

    void OfferTo(ItemSink& sink) {
        views_.clear();
        for (auto [begin, end] : ends_) views_.emplace_back(bytes_.data() + begin, end - begin);
        sink.OfferAll(views_);
        bytes_.clear();
        ends_.clear();
        // An item read again may be as long as its line: its room is not kept.
        if (bytes_.capacity() > kKeptCapacity) std::string().swap(bytes_);
    }

private:
    static constexpr std::size_t kKeptCapacity = 1 << 20;

    std::string bytes_;
    std::vector<std::pair<std::size_t, std::size_t>> ends_;
    std::vector<std::string_view> views_;
};

}  // namespace lanxi
