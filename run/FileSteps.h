// The per-file steps of a run. Each reads state.currentFile, writes one
// result file at OutputPath, and leaves state.resultList empty. A failure
// ends the step by throwing (IoError for the file system, std::exception for
// anything else); the run marks the file and goes on.
#pragma once

#include <functional>
#include <string_view>

#include "RunView.h"
#include "WorkState.h"

namespace lanxi {

using FileStep = std::function<void(WorkState&, RunView&)>;

// Email mode: the file's unique addresses, one a line.
void ExtractEmailFile(WorkState& state, RunView& view);
// Mobile mode: the file's unique mobile numbers, one a line.
void ExtractMobileFile(WorkState& state, RunView& view);

// The steps of each mode. The front ends put the Excel step in
// (workbook::ExtractWorkbook), which lives above this library; a run whose
// step is empty fails each of its files.
struct RunSteps {
    FileStep excel;
    FileStep email = ExtractEmailFile;
    FileStep mobile = ExtractMobileFile;
    // The files a directory walk in `mode` selects beyond those SelectsFile
    // names (empty: none).
    std::function<bool(ScanMode mode, std::string_view path)> alsoSelects = nullptr;
    // How many files a run without pauses may work on at once: the steps
    // must then be safe to call from several threads.
    int parallelFiles = 1;
    // How many threads one large text file may be split over, in a run of
    // one file at a time (the steps must then be safe as above too).
    int textThreads = 1;

    const FileStep& For(ScanMode mode) const {
        switch (mode) {
            case ScanMode::Excel:
                return excel;
            case ScanMode::Email:
                return email;
            case ScanMode::Mobile:
                break;
        }
        return mobile;
    }
};

}  // namespace lanxi
