// The k-way merge of sorted runs into one sorted list without duplicates.
//
// Each run is in the order of SortByCollation (whole sort key, then the
// identity form) and holds no two lines of the same identity. Runs are given
// in text order, so of lines of the same identity the one of the lowest run
// came first in the joined text and is the one kept. That all of them meet
// next to each other relies on lines of the same identity having the same
// sort key; lines where that may fail are kept out of the runs (see
// KeyFoldCheck).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "LineCollator.h"
#include "LineDecoder.h"
#include "LineIdentity.h"
#include "LongLineComparer.h"
#include "SortedRun.h"

namespace lanxi {

class RunMerger {
public:
    RunMerger(const SpillFile& file, const std::vector<RunSpan>& runs, const LineCollator& collator,
              std::size_t bufferBytes);

    // Calls `emit` with the reader of each kept line (its line loaded) and
    // the index of its run, in order; returns how many lines were kept.
    using Emit = std::function<void(const RunReader& from, std::size_t run)>;
    std::int64_t Merge(const Emit& emit);

private:
    struct Head {
        RunReader reader;
        std::string key;  // the whole sort key the run lacks, once a tie asked for it
        bool keyed = false;
    };

    bool Less(std::size_t a, std::size_t b);
    std::string_view KeyOf(Head& head);

    LineCollator collator_;
    LineDecoder decoder_;
    LineIdentity identity_;
    LongLineComparer longLines_;
    std::u16string text_;
    std::vector<Head> heads_;
};

}  // namespace lanxi
