#include "RunMerger.h"

#include <algorithm>

namespace lanxi {

RunMerger::RunMerger(const SpillFile& file, const std::vector<RunSpan>& runs,
                     const LineCollator& collator, std::size_t bufferBytes)
    : collator_(collator), longLines_(collator_) {
    heads_.reserve(runs.size());
    for (const RunSpan& run : runs)
        heads_.push_back(Head{RunReader(file, run, bufferBytes), {}, false});
}

std::string_view RunMerger::KeyOf(Head& head) {
    if (!head.reader.wholeKey().empty()) return head.reader.wholeKey();
    if (!head.keyed) {
        const EncodedLine line = head.reader.line();
        decoder_.DecodeAll(line.bytes, line.encoding, LineDecoder::Form::Text, text_);
        collator_.SortKey(text_, head.key);
        head.keyed = true;
    }
    return head.key;
}

// The order of SortByCollation, then the run: a run's index is its place
// in the text.
bool RunMerger::Less(std::size_t a, std::size_t b) {
    const RunReader& x = heads_[a].reader;
    const RunReader& y = heads_[b].reader;
    if (x.prefix() != y.prefix()) return x.prefix() < y.prefix();
    // A line repeated byte for byte in another run is common, and needs no key.
    if (x.line().encoding == y.line().encoding && x.line().bytes == y.line().bytes) return a < b;
    const int byKey = IsLongLine(x.line()) || IsLongLine(y.line())
                          ? longLines_.Compare(x.line(), y.line())
                          : KeyOf(heads_[a]).compare(KeyOf(heads_[b]));
    if (byKey != 0) return byKey < 0;
    if (const int byIdentity = identity_.Compare(x.line(), y.line()); byIdentity != 0) {
        return byIdentity < 0;
    }
    return a < b;
}

std::int64_t RunMerger::Merge(const Emit& emit) {
    // A heap of the runs' current lines, the least on top.
    std::vector<std::size_t> heap;
    for (std::size_t i = 0; i < heads_.size(); ++i) {
        if (heads_[i].reader.Next()) heap.push_back(i);
    }
    auto greater = [this](std::size_t a, std::size_t b) { return Less(b, a); };
    std::make_heap(heap.begin(), heap.end(), greater);

    std::int64_t kept = 0;
    std::string last;  // the bytes of the line kept last
    TextEncoding lastEncoding = TextEncoding::CodePage936;
    KeyPrefix lastPrefix;
    while (!heap.empty()) {
        std::pop_heap(heap.begin(), heap.end(), greater);
        const std::size_t top = heap.back();
        Head& head = heads_[top];
        const EncodedLine line = head.reader.line();
        // Lines of one identity have one key, so only the last kept can be a twin.
        const bool twin = kept > 0 && head.reader.prefix() == lastPrefix &&
                          ((line.encoding == lastEncoding && line.bytes == last) ||
                           identity_.Compare({last, lastEncoding}, line) == 0);
        if (!twin) {
            emit(head.reader, top);
            ++kept;
            last.assign(line.bytes);
            lastEncoding = line.encoding;
            lastPrefix = head.reader.prefix();
        }
        head.keyed = false;
        if (head.reader.Next()) {
            std::push_heap(heap.begin(), heap.end(), greater);
        } else {
            heap.pop_back();
        }
    }
    return kept;
}

}  // namespace lanxi
