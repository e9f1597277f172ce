#include "SortedMerge.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "CollationLocale.h"
#include "JoinedInputs.h"
#include "KeyedLineOrder.h"
#include "LineWriter.h"
#include "LongLineComparer.h"
#include "MergeMemory.h"
#include "MergeOutput.h"
#include "SortedBatchMaker.h"
#include "SortedInput.h"
#include "SortedReadAhead.h"
#include "SpillingMerge.h"

namespace lanxi {
namespace {

// Enough to read in large pieces, small enough for hundreds of inputs.
constexpr std::size_t kChunkBytes = std::size_t{128} << 10;
constexpr std::uint64_t kLinesPerProgress = 1 << 16;

// The order of lines of the inputs (KeyedLineOrder's): of two current lines,
// or of a current line and the one before another input's current line.
class MergedOrder {
public:
    explicit MergedOrder(const LineCollator& collator) : collator_(collator), order_(collator) {}

    int Lines(const SortedInput& a, const SortedInput& b) {
        return order_.Compare(a.Current(), b.Current(), [&] {
            return std::pair(a.CollationKey(collator_), b.CollationKey(collator_));
        });
    }
    int WithPrevious(const SortedInput& a, const SortedInput& b) {
        return order_.Compare(a.Current(), b.Previous(), [&] {
            return std::pair(a.CollationKey(collator_), b.PreviousCollationKey(collator_));
        });
    }

private:
    const LineCollator& collator_;
    KeyedLineOrder order_;
};

// A binary heap of inputs, the least on top, whose top is advanced in place:
// one sift down per line instead of a pop and a push. Each item carries its
// line's key prefix and kind, so that most comparisons read nothing else.
template <class Order>
class InputHeap {
public:
    struct Item {
        std::uint64_t prefix;
        std::uint32_t input;
        std::uint32_t kind;  // 0: no key (a long line), 1: simple, 2: collation
    };
    static Item ItemOf(const SortedInput& source, std::size_t input) {
        const std::uint32_t kind = source.key().empty() ? 0 : source.simple() ? 1 : 2;
        return {source.prefix(), static_cast<std::uint32_t>(input), kind};
    }

    // `order(a, b)`: whether input a's line goes before input b's.
    InputHeap(std::vector<Item> items, Order order) : items_(std::move(items)), order_(order) {
        for (std::size_t i = items_.size() / 2; i-- > 0;) SiftDown(i);
    }
    bool empty() const { return items_.empty(); }
    std::size_t top() const { return items_.front().input; }
    void TopChanged(Item item) {
        items_.front() = item;
        SiftDown(0);
    }
    void PopTop() {
        items_.front() = items_.back();
        items_.pop_back();
        if (!items_.empty()) SiftDown(0);
    }

private:
    bool Less(const Item& a, const Item& b) {
        if (a.kind == b.kind && a.kind != 0 && a.prefix != b.prefix) return a.prefix < b.prefix;
        return order_(a.input, b.input);
    }
    void SiftDown(std::size_t at) {
        const Item moving = items_[at];
        const std::size_t size = items_.size();
        for (;;) {
            std::size_t child = 2 * at + 1;
            if (child >= size) break;
            if (child + 1 < size && Less(items_[child + 1], items_[child])) ++child;
            if (!Less(items_[child], moving)) break;
            items_[at] = items_[child];
            at = child;
        }
        items_[at] = moving;
    }

    std::vector<Item> items_;
    Order order_;
};

}  // namespace

MergeResult MergeSortedFiles(const std::vector<std::string>& inputs, const std::string& output,
                             const MergeOptions& options) {
    const std::string locale =
        options.locale.empty() ? CollationLocaleFromEnvironment() : options.locale;
    const std::size_t longestLine =
        SpillingMerge::LongestLine(options.memory.value_or(DefaultMergeMemory()));
    MergeResult result;
    MergeProgressMeter progress(options.progress);
    WriteMergeOutput(inputs, output, [&](AtomicFileWriter& writer) {
        const LineCollator collator(locale);
        MergedOrder order(collator);
        std::vector<std::unique_ptr<SortedBatchMaker>> makers;
        for (const std::string& path : inputs) {
            makers.push_back(std::make_unique<SortedBatchMaker>(path, kChunkBytes, longestLine));
        }
        SortedReadAhead batches(std::move(makers), collator);
        std::vector<std::unique_ptr<SortedInput>> sources;
        std::vector<TextEncoding> encodings;
        // Of the same line in several inputs, the first input's comes first.
        auto less = [&](std::size_t a, std::size_t b) {
            const int byLine = order.Lines(*sources[a], *sources[b]);
            return byLine != 0 ? byLine < 0 : a < b;
        };
        using Heap = InputHeap<decltype(less)>;
        std::vector<Heap::Item> ready;
        for (std::size_t i = 0; i < inputs.size(); ++i) {
            sources.push_back(std::make_unique<SortedInput>(batches, i, inputs[i]));
            if (sources.back()->Next()) ready.push_back(Heap::ItemOf(*sources.back(), i));
            encodings.push_back(sources.back()->encoding());
        }
        Heap heap(std::move(ready), less);
        const std::optional<TextEncoding> encoding = OutputEncoding(options, encodings);
        LineWriter lineWriter(encoding, writer);
        progress.Stage(100, TotalInputSize(inputs));
        std::uint64_t popped = 0;
        std::optional<std::size_t> lastPopped;  // its line is now that input's previous()
        while (!heap.empty()) {
            const std::size_t index = heap.top();
            SortedInput& top = *sources[index];
            const bool twin = lastPopped && order.WithPrevious(top, *sources[*lastPopped]) == 0;
            if (!twin) {
                lineWriter.Write(top.line(), top.EndFollows());
                ++result.lines;
            }
            lastPopped = index;
            if (top.Next()) {
                heap.TopChanged(Heap::ItemOf(top, index));
            } else {
                heap.PopTop();
            }
            if (++popped % kLinesPerProgress == 0) {
                std::uint64_t read = 0;
                for (const auto& source : sources) read += source->bytesRead();
                progress.Advance(read);
            }
        }
        progress.Finish();
        if (lineWriter.converted()) result.convertedTo = encoding;
        writer.Commit();
    });
    return result;
}

}  // namespace lanxi
