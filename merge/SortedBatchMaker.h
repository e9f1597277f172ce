// Reads one input of a merge of merge results in chunks and makes each a
// SortedBatch: the lines cut as the merge cuts them (a JoinedStream of this
// input alone, so its encoding, byte order mark and zero byte are read as
// the merge reads them) and each keyed.
#pragma once

#include <cstddef>
#include <string>

#include "JoinedStream.h"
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
    // called again after `end`.
    void Make(SortedBatch& batch, const LineCollator& collator, SimpleTextKeys& simpleKeys);

private:
    void AddLine(SortedBatch& batch, EncodedLine line, std::size_t start,
                 const LineCollator& collator, SimpleTextKeys& simpleKeys);

    std::string path_;
    JoinedStream stream_;
    LineDecoder decoder_;
    std::u16string text_;
    std::string key_;
};

}  // namespace lanxi
