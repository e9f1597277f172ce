// The files of a run worked on by several threads at once, for a run without
// pauses (a console run whose interval is 0). Each worker has its own
// WorkState and a view that holds
// what the step tells it; the calling thread then tells the real view, file
// by file in the list's order, what a run of one file at a time would have
// told it: panels 3, 5 and 6, the progress position, messages, failure marks.
// Workers run at most a few files ahead of the file being told, so memory
// stays that of a few files whatever the length of the list.
// Results are put in place by the calling thread, in the list's order, a
// batch at a time, as in a run of one file at a time.
#pragma once

#include <string>
#include <vector>

#include "FileSteps.h"
#include "RunFileList.h"
#include "RunView.h"
#include "WorkState.h"

namespace lanxi {

// The loop of RunFileList on steps.parallelFiles threads; the mode, save
// directory and interval are read from the view once, at the start. Adds
// failures to `summary`. An exception from the view stops the workers and
// propagates once they have ended.
void RunFilesInParallel(const std::vector<std::string>& files, WorkState& state, RunView& view,
                        const RunSteps& steps, RunSummary& summary);

}  // namespace lanxi
