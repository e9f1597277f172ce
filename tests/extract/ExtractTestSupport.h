#pragma once

#include <string>
#include <vector>

#include "extract/ItemSink.h"
#include "extract/ResultList.h"

namespace lanxi::testing {

inline std::vector<std::string> Items(const ResultList& list) {
    std::vector<std::string> items;
    for (std::size_t i = 0; i < list.size(); ++i) items.emplace_back(list[i]);
    return items;
}

// Runs `extract` over `lines` with a fresh list and returns what it appended.
template <class Extract>
std::vector<std::string> Run(Extract extract, const std::vector<std::string>& lines) {
    ResultList list;
    std::int32_t found = 0;
    ItemSink sink(list, found);
    extract(lines, sink);
    return Items(list);
}

}  // namespace lanxi::testing
