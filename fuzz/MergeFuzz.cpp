// Fuzz target over the merge of joined text. Whatever the bytes, the result
// must be lines of the text before its first zero byte, each written with
// CR LF, no two the same once letter case is ignored, every line of the text
// represented, in ascending order, and as many as the count says.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "extract/TextModel.h"
#include "merge/GbkDecoder.h"
#include "merge/LineCollator.h"
#include "merge/LineIdentity.h"
#include "merge/MergeFiles.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view joined(reinterpret_cast<const char*>(data), size);
    std::int64_t count = -1;
    const std::string merged = lanxi::MergeText(joined, "zh", &count);

    std::vector<std::string> written;
    std::size_t at = 0;
    while (at < merged.size()) {
        const std::size_t end = merged.find("\r\n", at);
        Check(end != std::string::npos);
        written.push_back(merged.substr(at, end - at));
        at = end + 2;
    }
    Check(static_cast<std::int64_t>(written.size()) == count);

    static const lanxi::LineCollator collator("zh");
    lanxi::GbkDecoder decoder;
    lanxi::LineIdentity identity;
    std::u16string text;
    std::set<std::u16string> identities;
    std::string previousKey, key;
    for (std::size_t i = 0; i < written.size(); ++i) {
        decoder.DecodeAll(written[i], lanxi::GbkDecoder::Form::Identity, text);
        Check(identities.insert(text).second);
        decoder.DecodeAll(written[i], lanxi::GbkDecoder::Form::Text, text);
        collator.SortKey(text, key);
        if (i > 0) {
            Check(previousKey <= key);
            Check(previousKey < key || identity.Compare(written[i - 1], written[i]) < 0);
        }
        previousKey = key;
    }
    for (const std::string& line : lanxi::SplitLines(joined)) {
        decoder.DecodeAll(line, lanxi::GbkDecoder::Form::Identity, text);
        Check(identities.count(text) == 1);
    }
    std::set<std::string> sourceLines;
    for (const std::string& line : lanxi::SplitLines(joined)) sourceLines.insert(line);
    for (const std::string& line : written) Check(sourceLines.count(line) == 1);
    return 0;
}
