// Saving a step's result: whole or not at all (WriteFileAtomically), and
// never over a file the run reads, whatever name reaches it (a save
// directory that is the input's own, a link, a second hard link, another
// input whose name differs only after its last dot).
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/FileIdentity.h"
#include "extract/ResultList.h"

namespace lanxi {

// The files of a run's list as they were when the run started.
class RunInputs {
public:
    // Looks up each file (one stat each); files that cannot be reached are left out.
    void Reset(const std::vector<std::string>& files);
    void Clear() { byIdentity_.clear(); }

    // The first of the run's files that is `file`, or nullptr.
    const std::string* Find(const FileIdentity& file) const;

private:
    std::unordered_map<FileIdentity, std::string, FileIdentity::Hash> byIdentity_;
};

struct WorkState;
class RunView;

// Where a run sends its results instead of files: a console run without a
// save folder prints them, as a filter does.
class ResultStream {
public:
    virtual ~ResultStream() = default;
    // One file's result: items one a line ending in LF, or a sheet's text as
    // a result file would hold it.
    virtual void Put(std::string_view bytes) = 0;
};

// Writes `bytes` at `outputPath`: at once, or, when the run has a batch
// (state.pendingResults), into it as the result of state.fileIndex. Throws
// IoError, leaving the inputs and any existing result untouched, when
// `outputPath` is `input`, is one of state.runInputs, or cannot be written.
// True when it was written at once and a file of the user's that held its
// name went to the trash (see AtomicFileWriter).
bool SaveResult(const std::string& outputPath, std::string_view bytes, const FileIdentity& input,
                const WorkState& state);

}  // namespace lanxi

namespace lanxi {

// The end of every step: the result of state.currentFile saved at
// state.outputPath (or, outside a run, its OutputPath) with SaveResult and
// panel 6 saying where, the file's notes told (another name than the usual,
// a file sent to the trash), or, when the run has
// a state.resultStream, handed to it (`items`, one a line ending in LF, or
// else `text`). `items` may be null; `text` is then the result's bytes.
void DeliverResult(WorkState& state, RunView& view, const ResultList* items, std::string_view text,
                   const FileIdentity& input);

}  // namespace lanxi
