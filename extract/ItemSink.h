// Where the extractors put what they find: the file's ResultList, the
// FoundCount of the current file, and the OnItemFound report.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "ResultList.h"

namespace lanxi {

// Called after each appended item with the new FoundCount.
using OnItemFound = std::function<void(std::int32_t foundCount)>;

class ItemSink {
public:
    ItemSink(ResultList& list, std::int32_t& foundCount, OnItemFound onItemFound = {})
        : list_(list), foundCount_(foundCount), onItemFound_(std::move(onItemFound)) {}

    void Offer(std::string_view candidate) {
        if (!list_.Add(candidate)) return;
        ++foundCount_;
        if (onItemFound_) onItemFound_(foundCount_);
    }

private:
    ResultList& list_;
    std::int32_t& foundCount_;
    OnItemFound onItemFound_;
};

}  // namespace lanxi
