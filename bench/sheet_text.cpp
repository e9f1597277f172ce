// Writes the first worksheet's used-range text of a workbook to a file: the
// reader alone, for timing it where the `lanxi excel` command is not built.
//
//   sheet_text BOOK OUT
#include <cstdio>
#include <exception>

#include "workbook/WorkbookFile.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: sheet_text BOOK OUT\n");
        return 2;
    }
    try {
        const std::string text = lanxi::workbook::OpenWorkbookFile(argv[1])->UsedRangeText(0);
        std::FILE* out = std::fopen(argv[2], "wb");
        if (out == nullptr || std::fwrite(text.data(), 1, text.size(), out) != text.size() ||
            std::fclose(out) != 0) {
            std::fprintf(stderr, "cannot write %s\n", argv[2]);
            return 1;
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
