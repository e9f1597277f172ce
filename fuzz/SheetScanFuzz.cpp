// Differential fuzz target: a worksheet part's bytes read by expat and by
// SheetDataScanner, whole and in chunks of sizes drawn from the input, must
// give the same cells, or both fail (read whole, for the same reason); and
// the same XML events, so that a difference the sheet reader happens to
// ignore shows too. A disagreement aborts, as a crash would, so that the
// fuzzer keeps the input.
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

// The same cells, or the same failure; for the same reason when `reason`
// (expat's own reasons depend on how the bytes are cut: "m" then "\0" fails
// as an invalid token, "m\0" at once as a syntax error).
void Expect(const SheetCells& expat, const SheetCells& scanner, const char* how, bool reason) {
    if (expat.failed == scanner.failed && expat.cells == scanner.cells &&
        (!reason || expat.reason == scanner.reason)) {
        return;
    }
    std::fprintf(stderr, "scanner (%s) disagrees with expat\nexpat%s %s:\n%s\nscanner%s %s:\n%s\n",
                 how, expat.failed ? " failed" : "", expat.reason.c_str(), expat.cells.c_str(),
                 scanner.failed ? " failed" : "", scanner.reason.c_str(), scanner.cells.c_str());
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
    Expect(expat, ReadSheetCells<SheetDataScanner>(xml), "whole", true);

    // Chunk sizes from the input's own bytes, so that the fuzzer steers them.
    std::uint32_t state = 2166136261u;
    for (unsigned char c : xml) state = (state ^ c) * 16777619u;
    std::vector<std::size_t> chunks;
    for (std::size_t total = 0; total < size;) {
        state = state * 1103515245u + 12345u;
        chunks.push_back(1 + (state >> 16) % 48);
        total += chunks.back();
    }
    Expect(expat, ReadSheetCells<SheetDataScanner>(xml, chunks), "in chunks", false);
    const std::string events = ReadXmlEvents<XmlStream>(xml);
    ExpectEvents(events, ReadXmlEvents<SheetDataScanner>(xml), "whole");
    ExpectEvents(events, ReadXmlEvents<SheetDataScanner>(xml, chunks), "in chunks");
    if (size <= 4096)
        Expect(expat, ReadSheetCells<SheetDataScanner>(xml, {1}), "byte by byte", false);
    return 0;
}
