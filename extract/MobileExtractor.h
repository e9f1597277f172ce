// Harvests mobile numbers: runs of exactly 11 ASCII digits starting at an
// occurrence of "13".."19". Each prefix is looked for in turn over the whole
// line, at most five occurrences each. New items go to the sink.
#pragma once

#include <cstddef>

#include "ByteSearch.h"
#include "ItemSink.h"
#include "TextModel.h"

namespace lanxi {

class MobileExtractor {
public:
    explicit MobileExtractor(ItemSink& sink) : sink_(sink) {}

    // One line without line ends and zero bytes; it is not changed.
    void ScanLine(const char* line, std::size_t n);

    // A block of whole lines separated by CR or LF.
    // Returns false when a zero byte ended the text inside the block: nothing
    // from it on was looked at, and no later block may be.
    bool ScanBlock(const char* data, std::size_t n);

private:
    ItemSink& sink_;
    BlockMarks marks_;
    ItemBatch batch_;
};

void ExtractMobiles(const SourceLines& sourceLines, ItemSink& sink);

}  // namespace lanxi
