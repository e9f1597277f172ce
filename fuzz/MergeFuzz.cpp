// Fuzz target over the merge of texts in memory. The first byte picks how
// lines are written (their own bytes when the inputs read agree on their
// encoding and UTF-8 when they do not, all UTF-8, all GBK); the rest is cut
// into inputs at each 0x1E byte. Whatever the bytes, the result must equal
// what a plain model of the merge gives: the inputs joined up to the first
// zero byte, each read in its own encoding (a byte order mark dropped), a
// line read in the encoding of the input it begins in, the first of each
// group of lines with the same identity kept, sorted by whole sort keys and
// then by identity, each line written with CR LF. The merge runs twice: in
// memory, and with a memory of a few dozen bytes, so that it sorts the text
// in many small runs on disk (chunks of 8 to 64 bytes) and merges them.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/TextEncoding.h"
#include "merge/LineCollator.h"
#include "merge/LineConverter.h"
#include "merge/LineDecoder.h"
#include "merge/LineIdentity.h"
#include "merge/MergeFiles.h"

namespace {

using lanxi::TextEncoding;

void Check(bool condition) {
    if (!condition) std::abort();
}

struct ModelLine {
    std::string bytes;
    TextEncoding encoding;
    std::string key;
};

// The lines of the joined inputs by the text model, each with the encoding
// of the input it begins in; `mixed` tells whether the inputs read disagree.
std::vector<ModelLine> ModelLines(const std::vector<std::string_view>& inputs, bool& mixed) {
    std::string joined;
    std::vector<std::pair<std::size_t, TextEncoding>> starts;
    for (std::string_view input : inputs) {
        const std::size_t zero = input.find('\0');
        const std::string_view text = input.substr(0, zero);
        const TextEncoding encoding = lanxi::DetectTextEncoding(text);
        starts.emplace_back(joined.size(), encoding);
        joined += text.starts_with(lanxi::kUtf8ByteOrderMark) ? text.substr(3) : text;
        if (zero != std::string_view::npos) break;
    }
    mixed = false;
    for (const auto& start : starts) mixed = mixed || start.second != starts.front().second;
    std::vector<ModelLine> lines;
    auto encodingAt = [&](std::size_t at) {
        TextEncoding encoding = TextEncoding::CodePage936;
        for (const auto& [start, e] : starts) {
            if (start <= at) encoding = e;
        }
        return encoding;
    };
    std::size_t start = 0;
    for (std::size_t i = 0; i < joined.size(); ++i) {
        if (joined[i] != '\r' && joined[i] != '\n') continue;
        lines.push_back({joined.substr(start, i - start), encodingAt(start), {}});
        if (joined[i] == '\r' && i + 1 < joined.size() && joined[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < joined.size()) lines.push_back({joined.substr(start), encodingAt(start), {}});
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::optional<TextEncoding> targets[] = {std::nullopt, TextEncoding::Utf8,
                                                   TextEncoding::CodePage936};
    const std::optional<TextEncoding> target = targets[data[0] % 3];
    std::vector<std::string_view> inputs;
    const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    for (std::size_t at = 0;;) {
        const std::size_t end = std::min(rest.find('\x1E', at), rest.size());
        inputs.push_back(rest.substr(at, end - at));
        if (end == rest.size()) break;
        at = end + 1;
    }

    std::int64_t count = -1;
    const std::string merged = lanxi::MergeTexts(inputs, {"zh", target}, &count);
    std::int64_t spilledCount = -1;
    const std::uint64_t tinyMemory = 24 + data[0] / 3 % 8 * 24;
    const std::string spilled =
        lanxi::MergeTexts(inputs, {"zh", target, tinyMemory}, &spilledCount);

    static const lanxi::LineCollator collator("zh");
    lanxi::LineDecoder decoder;
    lanxi::LineIdentity identity;
    std::u16string text;
    std::set<std::u16string> seen;
    std::vector<ModelLine> kept;
    bool mixed = false;
    for (ModelLine& line : ModelLines(inputs, mixed)) {
        decoder.DecodeAll(line.bytes, line.encoding, lanxi::LineDecoder::Form::Identity, text);
        if (!seen.insert(text).second) continue;
        decoder.DecodeAll(line.bytes, line.encoding, lanxi::LineDecoder::Form::Text, text);
        collator.SortKey(text, line.key);
        kept.push_back(std::move(line));
    }
    std::sort(kept.begin(), kept.end(), [&](const ModelLine& a, const ModelLine& b) {
        if (a.key != b.key) return a.key < b.key;
        return identity.Compare({a.bytes, a.encoding}, {b.bytes, b.encoding}) < 0;
    });
    std::optional<lanxi::LineConverter> converter;
    if (target || mixed) converter.emplace(target.value_or(TextEncoding::Utf8));
    std::string expected;
    for (const ModelLine& line : kept) {
        expected += converter ? converter->Convert({line.bytes, line.encoding}) : line.bytes;
        expected += "\r\n";
    }
    Check(merged == expected);
    Check(count == static_cast<std::int64_t>(kept.size()));
    Check(spilled == expected);
    Check(spilledCount == count);
    return 0;
}
