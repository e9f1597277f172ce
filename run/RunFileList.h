// The loop shared by every run: for each file, in order, call the step of the
// mode shown at that moment, then pause. A failing step never stops the run:
// the file's memo line is marked with the reason and the run goes on.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "FileSteps.h"
#include "RunView.h"
#include "WorkState.h"

namespace lanxi {

struct RunSummary {
    std::int32_t files = 0;
    std::int32_t failed = 0;
    // The items of the results delivered (a sheet's text counts its lines).
    std::int64_t items = 0;
    // Set when the window's Stop ended the run: the files processed by then.
    std::optional<std::int32_t> stoppedAfter;
    // Set when the run stopped because its save folder was lost: the files
    // left without a result from then on.
    std::int32_t notProcessed = 0;
};

// The final status message: "文件搜索提取保存完毕！", with the number of
// failed files when there are any.
std::string RunDoneMessage(std::int32_t failed);
// The same for `summary`, with the total of items when `withItems` (the
// window's panel 6: "文件搜索提取保存完毕！共 M 项"); a run stopped from the window says how far it
// came, one whose save folder was lost ends "文件搜索提取已停止！" with the numbers of files failed
// and not processed.
std::string RunDoneMessage(const RunSummary& summary, bool withItems = false);

// Runs `step` (which may be empty: the mode is not available) on
// state.currentFile; returns the reason it failed, or nothing. The file's
// items and workbook text are emptied either way. WorkStopped (the window's
// Stop) passes through.
std::string RunOneStep(const FileStep& step, WorkState& state, RunView& view);

// `files` is read by index and its length fixed at the start, so a caller may
// pass a list that it owns. Each file's result path is given out
// (state.resultNames) before its step, in the list's order. A save folder
// that is gone or refuses writing once a file fails stops the run with one
// message (see RunResults). Errors outside a file's step (the view failing)
// propagate and skip the end steps. A run stopped from the window
// (WorkStopped, see base/WorkControl.h) ends at once: the file in progress
// gets no result, those done keep theirs, and panel 6 says how far it came.
// With steps.parallelFiles above 1 and an interval that reads 0 when the run
// starts, the files are worked on by several threads at once (see
// ParallelRun.h).
RunSummary RunFileList(const std::vector<std::string>& files, WorkState& state, RunView& view,
                       const RunSteps& steps);

}  // namespace lanxi
