// Differential fuzz target: a worksheet part's bytes read by expat and by
// SheetDataScanner, whole and in chunks of sizes drawn from the input, must
// give the same cells, or both fail; and the same XML events, so that a
// difference the sheet reader happens to ignore shows too. A disagreement aborts, as a crash
// would, so that the fuzzer keeps the input.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/SheetCells.h"

namespace {

using lanxi::testing::ReadSheetCells;
using lanxi::testing::ReadXmlEvents;
using lanxi::testing::SheetCells;

void Expect(const SheetCells& expat, const SheetCells& scanner, const char* how) {
    if (expat.failed == scanner.failed && expat.cells == scanner.cells) return;
    std::fprintf(stderr, "scanner (%s) disagrees with expat\nexpat%s:\n%s\nscanner%s:\n%s\n", how,
                 expat.failed ? " failed" : "", expat.cells.c_str(),
                 scanner.failed ? " failed" : "", scanner.cells.c_str());
    std::abort();
}

void ExpectEvents(const std::string& expat, const std::string& scanner, const char* how) {
    if (expat == scanner) return;
    std::fprintf(stderr, "scanner's events (%s) differ from expat's\nexpat:\n%s\nscanner:\n%s\n",
                 how, expat.c_str(), scanner.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view xml(reinterpret_cast<const char*>(data), size);
    using lanxi::workbook::SheetDataScanner;
    using lanxi::workbook::XmlStream;
    const SheetCells expat = ReadSheetCells<XmlStream>(xml);
    const SheetCells whole = ReadSheetCells<SheetDataScanner>(xml);
    Expect(expat, whole, "whole");
    // Read at once, it fails for expat's reason, line number included.
    if (whole.reason != expat.reason) {
        std::fprintf(stderr, "reasons differ: expat \"%s\", scanner \"%s\"\n", expat.reason.c_str(),
                     whole.reason.c_str());
        std::abort();
    }

    // Chunk sizes from the input's own bytes, so that the fuzzer steers them.
    std::uint32_t state = 2166136261u;
    for (unsigned char c : xml) state = (state ^ c) * 16777619u;
    std::vector<std::size_t> chunks;
    for (std::size_t total = 0; total < size;) {
        state = state * 1103515245u + 12345u;
        chunks.push_back(1 + (state >> 16) % 48);
        total += chunks.back();
    }
    Expect(expat, ReadSheetCells<SheetDataScanner>(xml, chunks), "in chunks");
    const std::string events = ReadXmlEvents<XmlStream>(xml);
    ExpectEvents(events, ReadXmlEvents<SheetDataScanner>(xml), "whole");
    ExpectEvents(events, ReadXmlEvents<SheetDataScanner>(xml, chunks), "in chunks");
    if (size <= 4096) Expect(expat, ReadSheetCells<SheetDataScanner>(xml, {1}), "byte by byte");
    return 0;
}
