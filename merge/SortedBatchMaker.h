// Reads one input of a merge of merge results in chunks and makes each a
// SortedBatch: the lines cut as the merge cuts them (a JoinedStream of this
// input alone, so its encoding, byte order mark and zero byte are read as
// the merge reads them) and each keyed.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "JoinedStream.h"
#include "KeyedLineOrder.h"
#include "LineCollator.h"
#include "LineDecoder.h"
#include "LineIdentity.h"
#include "SimpleTextKeys.h"
#include "SortedBatch.h"

namespace lanxi {

class SortedBatchMaker {
public:
    // Nothing is read before the first Make().
    SortedBatchMaker(std::string path, std::size_t chunkBytes, std::size_t longestLine);

    // Makes `batch` (a used one, whose buffers are reused) the next chunk's
    // batch; after the last, one with `end` set. A read failure is a batch
    // with `end` and `failure` (a MergeError naming the input). Not to be
    // called again after `end`. `collator` must be the same on every call.
    void Make(SortedBatch& batch, const LineCollator& collator, SimpleTextKeys& simpleKeys);

private:
    void AddLine(SortedBatch& batch, EncodedLine line, std::size_t start,
                 const LineCollator& collator, SimpleTextKeys& simpleKeys);
    // Checks the batch's last line against the one before it.
    void CheckOrder(SortedBatch& batch, const LineCollator& collator);
    std::string_view CollationKeyOf(const KeyedLine& line, const LineCollator& collator,
                                    std::string& key);

    std::string path_;
    JoinedStream stream_;
    LineDecoder decoder_;
    std::u16string text_;
    std::string key_;
    std::optional<KeyedLineOrder> order_;
    // The last line of the batch made before, and its key, as copies.
    std::string lastBytes_;
    std::string lastKey_;
    KeyedLine last_{};
    bool hasLast_ = false;
    std::string collationKeyA_;
    std::string collationKeyB_;
};

}  // namespace lanxi
