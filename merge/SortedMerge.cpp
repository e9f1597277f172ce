#include "SortedMerge.h"

#include <algorithm>
#include <memory>

#include "CollationLocale.h"
#include "JoinedInputs.h"
#include "LineWriter.h"
#include "LongLineComparer.h"
#include "MergeMemory.h"
#include "MergeOutput.h"
#include "SortedInput.h"
#include "SpillingMerge.h"

namespace lanxi {
namespace {

// Enough to read in large pieces, small enough for hundreds of inputs.
constexpr std::size_t kChunkBytes = std::size_t{256} << 10;
constexpr std::uint64_t kLinesPerProgress = 1 << 16;

// The order of the merge (SortByCollation's): the sort key, then the
// identity form; 0 for the same line.
class MergedOrder {
public:
    explicit MergedOrder(const LineCollator& collator) : longLines_(collator) {}

    int Compare(EncodedLine a, std::string_view keyA, EncodedLine b, std::string_view keyB) {
        if (a.encoding == b.encoding && a.bytes == b.bytes) return 0;
        const int byKey =
            IsLongLine(a) || IsLongLine(b) ? longLines_.Compare(a, b) : keyA.compare(keyB);
        if (byKey != 0) return byKey;
        return identity_.Compare(a, b);
    }

private:
    LongLineComparer longLines_;
    LineIdentity identity_;
};

std::string OutOfOrderReason(const SortedInput& input, int order) {
    const std::string line = std::to_string(input.number());
    const std::string before = std::to_string(input.number() - 1);
    return "无法合并：第 " + line + " 行顺序不对（" +
           (order == 0 ? "与第 " + before + " 行重复" : "应排在第 " + before + " 行之前") +
           "；--sorted 的每个输入都须是同一区域设置下合并的结果）";
}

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
        std::vector<std::unique_ptr<SortedInput>> sources;
        std::vector<std::size_t> heap;
        std::vector<TextEncoding> encodings;
        for (const std::string& path : inputs) {
            sources.push_back(std::make_unique<SortedInput>(path, kChunkBytes, longestLine));
            if (sources.back()->Next(collator)) heap.push_back(sources.size() - 1);
            encodings.push_back(sources.back()->encoding());
        }
        // Of the same line in several inputs, the first input's comes first.
        auto greater = [&](std::size_t a, std::size_t b) {
            const SortedInput& x = *sources[a];
            const SortedInput& y = *sources[b];
            const int byLine = order.Compare(y.line(), y.key(), x.line(), x.key());
            return byLine != 0 ? byLine < 0 : b < a;
        };
        std::make_heap(heap.begin(), heap.end(), greater);

        const std::optional<TextEncoding> encoding = OutputEncoding(options, encodings);
        LineWriter lineWriter(encoding, writer);
        progress.Stage(100, TotalInputSize(inputs));
        std::uint64_t popped = 0;
        std::optional<std::size_t> lastKept;  // its line is now that input's previous()
        while (!heap.empty()) {
            std::pop_heap(heap.begin(), heap.end(), greater);
            SortedInput& top = *sources[heap.back()];
            const bool twin =
                lastKept && order.Compare(top.line(), top.key(), sources[*lastKept]->previous(),
                                          sources[*lastKept]->previousKey()) == 0;
            if (!twin) {
                lineWriter.Write(top.line());
                ++result.lines;
            }
            lastKept = heap.back();
            if (top.Next(collator)) {
                const int byLine =
                    order.Compare(top.line(), top.key(), top.previous(), top.previousKey());
                if (byLine <= 0) throw MergeError(top.path(), OutOfOrderReason(top, byLine));
                std::push_heap(heap.begin(), heap.end(), greater);
            } else {
                heap.pop_back();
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
