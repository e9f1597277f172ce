// The search-directory command after its save-directory check and its
// directory dialog: walk the chosen directory, select the files of the mode
// in force as each is reported, then run over them. The main window and
// `lanxi scan` both own one and call Start.
//
// The view's second status line names what the walk meets; the view handles
// its messages once per directory, and the mode is read from the view for
// every file reported, so switching modes during a walk changes the selection
// of the files reported afterwards.
#pragma once

#include <optional>
#include <string>

#include "DiskScan.h"
#include "FileSteps.h"
#include "RunFileList.h"
#include "RunView.h"
#include "WorkState.h"

namespace lanxi {

// The run over state.foundFiles: empties the second status line, then
// RunFileList over the list as it stands (an empty list included).
RunSummary RunFoundFiles(WorkState& state, RunView& view, const RunSteps& steps);

class DirectoryRun {
public:
    DirectoryRun(WorkState& state, RunView& view, RunSteps steps);

    // Walks `directory` (used as given: the root "/", a trailing "/" and a
    // relative path all work) and returns when the run that follows has
    // ended. An exception from the view ends the walk and propagates; the run
    // is then not started.
    RunSummary Start(const std::string& directory);

    // The scanner's events.
    void DiskScan1DirFound(TDiskScan& sender, const std::string& directory);
    void DiskScan1FileFound(TDiskScan& sender, const std::string& fileName);
    void DiskScan1ScanFinish(TDiskScan& sender);

    // Keeps the last walk's StartDirectory. Its optional OnDirFailed is the
    // owner's to set.
    TDiskScan& DiskScan1() { return scanner_; }

private:
    WorkState& state_;
    RunView& view_;
    RunSteps steps_;
    TDiskScan scanner_;
    std::optional<RunSummary> summary_;
};

}  // namespace lanxi
