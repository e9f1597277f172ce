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

// A tree of losers over the inputs: the least line's input on top, and
// after it moves on, one match per level to find the next (a heap needs two).
// Each leaf carries its line's key prefix and kind, so that most matches
// read nothing else.
template <class Order>
class InputTree {
public:
    struct Item {
        std::uint64_t prefix;
        std::uint32_t kind;  // 0: no key (a long line), 1: simple, 2: collation
        bool done;           // the input is over: loses every match
    };
    static Item ItemOf(const SortedInput& source) {
        const std::uint32_t kind = source.key().empty() ? 0 : source.simple() ? 1 : 2;
        return {source.prefix(), kind, false};
    }

    // `order(a, b)`: whether input a's line goes before input b's.
    InputTree(std::vector<Item> leaves, Order order)
        : leaves_(std::move(leaves)),
          nodes_(std::max<std::size_t>(1, leaves_.size()), kNone),
          order_(order) {
        // Each leaf climbs until it finds a free node and stays there as the
        // first of that node's two contenders; the other plays it.
        for (std::size_t i = 0; i < leaves_.size(); ++i) {
            std::size_t climbing = i;
            std::size_t node = (leaves_.size() + i) / 2;
            for (; node >= 1; node /= 2) {
                if (nodes_[node] == kNone) {
                    nodes_[node] = climbing;
                    climbing = kNone;
                    break;
                }
                if (Less(nodes_[node], climbing)) std::swap(nodes_[node], climbing);
            }
            if (climbing != kNone) nodes_[0] = climbing;
        }
    }
    bool empty() const { return leaves_.empty() || leaves_[nodes_[0]].done; }
    std::size_t top() const { return nodes_[0]; }
    void TopChanged(Item item) { Replay(item); }
    void PopTop() { Replay({0, 0, true}); }

private:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    bool Less(std::size_t a, std::size_t b) {
        const Item& x = leaves_[a];
        const Item& y = leaves_[b];
        if (x.done || y.done) return !x.done;
        if (x.kind == y.kind && x.kind != 0 && x.prefix != y.prefix) return x.prefix < y.prefix;
        return order_(a, b);
    }
    void Replay(Item item) {
        std::size_t climbing = nodes_[0];
        leaves_[climbing] = item;
        for (std::size_t node = (leaves_.size() + climbing) / 2; node >= 1; node /= 2) {
            if (Less(nodes_[node], climbing)) std::swap(nodes_[node], climbing);
        }
        nodes_[0] = climbing;
    }

    std::vector<Item> leaves_;        // by input
    std::vector<std::size_t> nodes_;  // 0: the winner; 1..: each match's loser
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
        using Tree = InputTree<decltype(less)>;
        std::vector<Tree::Item> leaves;
        for (std::size_t i = 0; i < inputs.size(); ++i) {
            sources.push_back(std::make_unique<SortedInput>(batches, i, inputs[i]));
            leaves.push_back(sources.back()->Next() ? Tree::ItemOf(*sources.back())
                                                    : Tree::Item{0, 0, true});
            encodings.push_back(sources.back()->encoding());
        }
        Tree tree(std::move(leaves), less);
        const std::optional<TextEncoding> encoding = OutputEncoding(options, encodings);
        LineWriter lineWriter(encoding, writer);
        progress.Stage(100, TotalInputSize(inputs));
        std::uint64_t popped = 0;
        std::optional<std::size_t> lastPopped;  // its line is now that input's previous()
        while (!tree.empty()) {
            const std::size_t index = tree.top();
            SortedInput& top = *sources[index];
            const bool twin = lastPopped && order.WithPrevious(top, *sources[*lastPopped]) == 0;
            if (!twin) {
                lineWriter.Write(top.line(), top.EndFollows());
                ++result.lines;
            }
            lastPopped = index;
            if (top.Next()) {
                tree.TopChanged(Tree::ItemOf(top));
            } else {
                tree.PopTop();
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
