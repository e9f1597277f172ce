// The working state that runs share with the window that owns it: the
// current file, the count of the current file's items, its ResultList, the
// text of the workbook being exported, and the files that the last directory
// walk selected.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ResultFile.h"
#include "ResultNames.h"
#include "base/InputFile.h"

namespace lanxi {
class DurableBatch;
}
#include "extract/ResultList.h"

namespace lanxi {

struct WorkState {
    ResultList resultList;
    std::int32_t foundCount = 0;
    std::string currentFile;  // the file system's bytes
    std::int32_t fileIndex = 0;
    // The items (a sheet's text: the lines) of the result the current file's
    // step delivered last.
    std::int64_t deliveredItems = 0;
    // The workbook step's receiving buffer (the hidden Memo2): the copied
    // sheet's bytes, saved as they are. Empty between files.
    std::string workbookText;
    std::vector<std::string> foundFiles;  // in the order the walk reported them
    // The files of the run in progress, which no result may replace.
    RunInputs runInputs;
    // The result paths the run in progress gave out, and the one of
    // currentFile (empty: OutputPath's, outside a run).
    ResultNames resultNames;
    std::string outputPath;
    // Where the run in progress collects its results to make them durable
    // together; without one a result is put in place at once.
    DurableBatch* pendingResults = nullptr;
    // Where results go instead of files, when set (a console run that prints).
    ResultStream* resultStream = nullptr;
    // Where the names of the run's files came from: a console run over the
    // files named on its command line reads "-" and streams too; a walk's
    // files and the window's are regular files only.
    InputOrigin inputOrigin = InputOrigin::Found;
    // How many threads may share the extraction of one large text file: the
    // run's, when it works on one file at a time.
    int textThreads = 1;
};

}  // namespace lanxi
