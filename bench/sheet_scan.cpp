// A worksheet part's XML, already inflated, through XlsxSheetReader by expat
// or by SheetDataScanner, in the 256 KiB chunks the inflater hands on: the
// parsing thread's CPU time alone, best of the runs, and peak memory.
// `show` times the showing thread instead: the cells, parsed beforehand,
// through XlsxCellDisplay into the sheet's text, with the styles of
// bench/make_book.cpp's workbook and a shared string for every index.
//
//   lanxi_sheet_scan_bench SHEET.xml expat|scanner|show [RUNS]
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "workbook/sheet/SharedStrings.h"
#include "workbook/sheet/StyleFormats.h"
#include "workbook/sheet/UsedRangeText.h"
#include "workbook/xlsx/SheetDataScanner.h"
#include "workbook/xlsx/XlsxCellDisplay.h"
#include "workbook/xlsx/XlsxSheetReader.h"
#include "workbook/xlsx/XmlStream.h"

namespace {

double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

template <typename Parser>
double Parse(const std::string& xml, std::size_t& cells) {
    using namespace lanxi::workbook;
    cells = 0;
    CellPipeline pipeline([&cells](const XlsxCellBatch& batch) { cells += batch.cells.size(); });
    XlsxSheetReader reader(pipeline);
    Parser parser(reader, "工作表");
    const double start = ThreadSeconds();
    constexpr std::size_t kChunk = 256 * 1024;
    for (std::size_t at = 0; at < xml.size(); at += kChunk) {
        parser.Feed(xml.data() + at, std::min(kChunk, xml.size() - at));
    }
    parser.Finish();
    const double seconds = ThreadSeconds() - start;
    reader.Finish();
    return seconds;
}

std::vector<lanxi::workbook::XlsxCellBatch> ParsedBatches(const std::string& xml) {
    using namespace lanxi::workbook;
    std::vector<XlsxCellBatch> batches;
    CellPipeline pipeline([&batches](const XlsxCellBatch& batch) { batches.push_back(batch); });
    XlsxSheetReader reader(pipeline);
    SheetDataScanner parser(reader, "工作表");
    parser.Feed(xml.data(), xml.size());
    parser.Finish();
    reader.Finish();
    return batches;
}

double Show(const std::vector<lanxi::workbook::XlsxCellBatch>& batches, std::size_t& cells) {
    using namespace lanxi::workbook;
    SharedStrings strings;
    StyleFormats styles;
    styles.DefineFormat(164, "#,##0.00");
    styles.DefineFormat(165, "yyyy-mm-dd");
    for (std::uint32_t format : {0u, 164u, 165u}) styles.AddStyle(format);
    cells = 0;
    std::size_t sharedCount = 0;
    for (const XlsxCellBatch& batch : batches) {
        cells += batch.cells.size();
        batch.ForEach([&](const XlsxRawCell& cell, std::string_view value) {
            if (cell.type == XlsxCellType::Shared)
                sharedCount =
                    std::max<std::size_t>(sharedCount, std::stoul(std::string(value)) + 1);
        });
    }
    for (std::size_t i = 0; i < sharedCount; ++i)
        strings.Append("张伟北京" + std::to_string(i % 1000));
    UsedRangeText text;
    XlsxCellDisplay display(strings, styles, false, text);
    const double start = ThreadSeconds();
    for (const XlsxCellBatch& batch : batches) display.Show(batch);
    const std::string laid = text.Finish();
    const double seconds = ThreadSeconds() - start;
    if (laid.empty()) std::abort();
    return seconds;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s SHEET.xml expat|scanner [RUNS]\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const bool scanner = std::strcmp(argv[2], "scanner") == 0;
    const bool show = std::strcmp(argv[2], "show") == 0;
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
    double best = 1e9;
    std::size_t cells = 0;
    try {
        const auto batches =
            show ? ParsedBatches(xml) : std::vector<lanxi::workbook::XlsxCellBatch>();
        for (int i = 0; i < runs; ++i) {
            if (show) {
                best = std::min(best, Show(batches, cells));
                continue;
            }
            best = std::min(best, scanner ? Parse<lanxi::workbook::SheetDataScanner>(xml, cells)
                                          : Parse<lanxi::workbook::XmlStream>(xml, cells));
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%-8s %10zu cells %8.1f ms CPU %8.1f MB/s %8ld KB peak RSS\n", argv[2], cells,
                best * 1000, static_cast<double>(xml.size()) / best / 1e6, usage.ru_maxrss);
    return 0;
}
