// Harvests mobile numbers: runs of exactly 11 ASCII digits starting at an
// occurrence of "13".."19". Each prefix is looked for in turn over the whole
// line, at most five occurrences each. New items go to the sink.
//
// The text may arrive in pieces cut anywhere; the line open at a cut carries
// its turns across (MobileTurns), so a line of any length is scanned in
// bounded memory.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ByteSearch.h"
#include "ItemSink.h"
#include "MobileTurns.h"
#include "base/TextLines.h"

namespace lanxi {

class MobileExtractor {
public:
    explicit MobileExtractor(ItemSink& sink) : sink_(sink) {}

    // As EmailExtractor's: nothing of the rules for numbers belongs to the
    // text's start, so a text begun after a line break needs no telling.
    void BeginAfterLineBreak() {}

    // One line without line ends and zero bytes; it is not changed.
    void ScanLine(const char* line, std::size_t n);

    // The next piece of the text, data[0, n), right after the piece fed
    // before. With `more` the text goes on: data[n] may be read and is the
    // first byte of the next piece. Without, the text ends at n.
    // Returns false when a zero byte ended the text: nothing from it on was
    // looked at, and nothing more may be fed.
    bool Feed(const char* data, std::size_t n, bool more);

private:
    ItemSink& sink_;
    BlockMarks marks_;
    ItemBatch batch_;
    MobileTurns line_;          // the line at the end of the last piece
    bool open_ = false;         // that line goes on in the next piece
    std::uint64_t offset_ = 0;  // of the next piece's first byte in the text
};

void ExtractMobiles(const SourceLines& sourceLines, ItemSink& sink);

}  // namespace lanxi
