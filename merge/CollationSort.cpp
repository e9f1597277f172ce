#include "CollationSort.h"

#include <algorithm>
#include <cstring>
#include <numeric>

#include "LineDecoder.h"
#include "LineIdentity.h"
#include "LongLineComparer.h"
#include "Parallel.h"

namespace lanxi {
namespace {

// Enough text for 16 key bytes in all but odd lines (long runs of characters
// that collation ignores); those are decoded whole.
constexpr std::size_t kPrefixUnits = 256;
constexpr std::size_t kSafeCutBytes = 4 * kKeyPrefixBytes;

// Lines of the same prefix end up ordered by their start, which is harmless.
bool ByPrefix(const LineEntry& a, const LineEntry& b) {
    return a.order != b.order ? a.order < b.order : a.startAndMore < b.startAndMore;
}

bool SamePrefix(const LineEntry& a, const LineEntry& b) {
    return a.order == b.order && a.More() == b.More();
}

// Makes and keeps sort keys for one thread.
class KeyMaker {
public:
    explicit KeyMaker(const LineCollator& collator) : collator_(collator) {}

    const std::string& WholeKey(EncodedLine line) {
        decoder_.DecodeAll(line.bytes, line.encoding, LineDecoder::Form::Text, text_);
        collator_.SortKey(text_, key_);
        return key_;
    }

    // Returns whether the key made was the whole key (left in key()).
    bool SetPrefix(EncodedLine line, LineEntry& entry) {
        decoder_.Start(line.bytes, line.encoding, LineDecoder::Form::Text);
        decoder_.Next(text_, kPrefixUnits);
        collator_.SortKey(text_, key_);
        // The key of a cut text begins like the whole line's key as far as
        // its first level goes (it ends at byte 01, which no weight uses),
        // less the last few bytes, which may depend on the text that follows.
        bool whole = decoder_.Done();
        if (!whole &&
            std::memchr(key_.data(), 1, std::min(key_.size(), kSafeCutBytes)) != nullptr) {
            WholeKey(line);
            whole = true;
        }
        entry.SetPrefix(KeyPrefixOf(key_));
        return whole;
    }

    std::string_view key() const { return key_; }

private:
    LineCollator collator_;
    LineDecoder decoder_;
    std::u16string text_;
    std::string key_;
};

void SortSlices(std::vector<LineEntry>& lines, unsigned workers) {
    std::vector<std::size_t> bounds(workers + 1);
    for (unsigned w = 0; w <= workers; ++w) bounds[w] = lines.size() * w / workers;
    ForEachSlice(lines.size(), workers, [&](std::size_t begin, std::size_t end, unsigned) {
        std::sort(lines.begin() + static_cast<std::ptrdiff_t>(begin),
                  lines.begin() + static_cast<std::ptrdiff_t>(end), ByPrefix);
    });
    for (unsigned w = 1; w < workers; ++w) {
        std::inplace_merge(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(bounds[w]),
                           lines.begin() + static_cast<std::ptrdiff_t>(bounds[w + 1]), ByPrefix);
    }
}

// Orders a run of lines whose prefixes tie by their whole keys, and lines
// whose whole keys tie too by their identity forms.
void SortTiedRun(std::string_view text, KeyMaker& keys, LineIdentity& identity,
                 LongLineComparer& longLines, LineEntry* run, std::size_t count) {
    if (std::any_of(run, run + count,
                    [&](const LineEntry& line) { return IsLongLine(line.Encoded(text)); })) {
        std::sort(run, run + count, [&](const LineEntry& a, const LineEntry& b) {
            const int byCollation = longLines.Compare(a.Encoded(text), b.Encoded(text));
            if (byCollation != 0) return byCollation < 0;
            return identity.Compare(a.Encoded(text), b.Encoded(text)) < 0;
        });
        return;
    }
    struct Tied {
        std::string key;
        LineEntry line;
    };
    std::vector<Tied> tied;
    tied.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        tied.push_back(Tied{keys.WholeKey(run[i].Encoded(text)), run[i]});
    }
    std::sort(tied.begin(), tied.end(), [&](const Tied& a, const Tied& b) {
        const int byKey = a.key.compare(b.key);
        if (byKey != 0) return byKey < 0;
        return identity.Compare(a.line.Encoded(text), b.line.Encoded(text)) < 0;
    });
    for (std::size_t i = 0; i < count; ++i) run[i] = tied[i].line;
}

}  // namespace

void SortByCollation(std::string_view text, const LineCollator& collator,
                     std::vector<LineEntry>& lines, SortKeys* keep) {
    const std::size_t n = lines.size();
    if (n == 0) return;
    const unsigned workers = WorkerCount(n);
    if (keep != nullptr) keep->Prepare(lines, workers);
    ForEachSlice(n, workers, [&](std::size_t begin, std::size_t end, unsigned worker) {
        KeyMaker keys(collator);
        for (std::size_t i = begin; i < end; ++i) {
            const bool whole = keys.SetPrefix(lines[i].Encoded(text), lines[i]);
            if (whole && keep != nullptr) keep->Keep(i, worker, keys.key());
        }
    });
    SortSlices(lines, workers);

    // Runs of tied prefixes never straddle a slice's end: slices are moved
    // to the end of the run they begin in.
    std::vector<std::size_t> starts(workers + 1, n);
    for (unsigned w = 0; w < workers; ++w) {
        std::size_t at = n * w / workers;
        while (at > 0 && at < n && SamePrefix(lines[at - 1], lines[at])) ++at;
        starts[w] = at;
    }
    ForEachSlice(workers, workers, [&](std::size_t slice, std::size_t, unsigned) {
        KeyMaker keys(collator);
        LineIdentity identity;
        LongLineComparer longLines(collator);
        const std::size_t end = std::max(starts[slice], starts[slice + 1]);
        for (std::size_t i = starts[slice]; i < end;) {
            std::size_t j = i + 1;
            while (j < end && SamePrefix(lines[i], lines[j])) ++j;
            if (j - i > 1) SortTiedRun(text, keys, identity, longLines, lines.data() + i, j - i);
            i = j;
        }
    });
}

}  // namespace lanxi
