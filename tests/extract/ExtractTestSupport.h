#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "extract/ItemSink.h"
#include "extract/ResultList.h"
#include "extract/TextModel.h"

namespace lanxi::testing {

// One row of a case table: a name for the test's title, the input bytes, and
// the lines or items expected from them.
struct TextCase {
    const char* name;
    std::string input;
    std::vector<std::string> expected;
    // Test names and failure messages show the case's name, not its bytes.
    friend void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }
};

inline std::string CaseName(const ::testing::TestParamInfo<TextCase>& info) {
    return info.param.name;
}

inline std::vector<std::string> Items(const ResultList& list) {
    std::vector<std::string> items;
    for (std::size_t i = 0; i < list.size(); ++i) items.emplace_back(list[i]);
    return items;
}

// Runs `extract` over `lines` with a fresh list and returns what it appended.
template <class Extract>
std::vector<std::string> Run(Extract extract, const std::vector<std::string>& lines) {
    ResultList list;
    std::int32_t found = 0;
    ItemSink sink(list, found);
    extract(lines, sink);
    return Items(list);
}

// The block scan skips lines with its vector search; whatever the bytes, it
// must find what the line-by-line algorithm finds. Random texts over
// `alphabet`, every third one ending in `tail`.
template <class Extractor, class ExtractLines>
void ExpectBlockScanAgreesWithLineScan(ExtractLines extractLines, const std::string& alphabet,
                                       const std::string& tail, unsigned seed) {
    std::mt19937 random(seed);
    for (int round = 0; round < 300; ++round) {
        std::string text;
        const int length = static_cast<int>(random() % 500);
        for (int i = 0; i < length; ++i) text.push_back(alphabet[random() % alphabet.size()]);
        if (round % 3 == 0) text += tail;

        const auto expected = Run(extractLines, SplitLines(text));
        ResultList list;
        std::int32_t found = 0;
        ItemSink sink(list, found);
        Extractor extractor(sink);
        extractor.ScanBlock(text.data(), text.size());
        ASSERT_EQ(Items(list), expected) << "round " << round;
    }
}

}  // namespace lanxi::testing
