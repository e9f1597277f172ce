/*
 * Connects a TDiskScan's events to this run and drives a search from directory walk to finished
 * run. The constructor points each scanner event at a member. Start clears the counters, panels
 * and lists, then calls StartScan, which walks on the calling thread. During the walk, each
 * reported file that the view's current mode selects is collected in foundFiles. The finish event
 * runs over that list and stores the summary, and Start returns it.
 */
#include "DirectoryRun.h"

#include <stdexcept>

#include "FileSelection.h"
#include "StatusTexts.h"

namespace lanxi {

RunSummary RunFoundFiles(WorkState& state, RunView& view, const RunSteps& steps) {
    view.SetStatusLine("");
    // A copy, so that nothing done to foundFiles during the run's pauses can
    // pull the list from under the loop.
    const std::vector<std::string> files = state.foundFiles;
    return RunFileList(files, state, view, steps);
}

DirectoryRun::DirectoryRun(WorkState& state, RunView& view, RunSteps steps)
    : state_(state), view_(view), steps_(std::move(steps)) {
    // The handlers capture this, so the scanner reaches this object wherever it was constructed.
    scanner_.OnDirFound = [this](TDiskScan& sender, const std::string& directory) {
        DiskScan1DirFound(sender, directory);
    };
    scanner_.OnFileFound = [this](TDiskScan& sender, const std::string& fileName) {
        DiskScan1FileFound(sender, fileName);
    };
    scanner_.OnScanFinish = [this](TDiskScan& sender) { DiskScan1ScanFinish(sender); };
    scanner_.ProcessMessages = [this] { view_.ProcessMessages(); };
}

RunSummary DirectoryRun::Start(const std::string& directory) {
    view_.SetStatusLine(texts::kSearchingDirectory + directory);
    scanner_.StartDirectory = directory;
    state_.foundCount = 0;
    view_.SetPanel(Panel::FileCount, "0");
    view_.SetPanel(Panel::FileNumber, "");
    view_.SetPanel(Panel::ItemCount, "");
    view_.SetStatusLine("");
    state_.resultList.Clear();
    state_.foundFiles.clear();
    // Cleared so the check below sees only a summary made by this walk's finish event.
    summary_.reset();
    scanner_.StartScan();
    if (!summary_) throw std::logic_error("directory walk ended without its run");
    return *summary_;
}

void DirectoryRun::DiskScan1DirFound(TDiskScan&, const std::string& directory) {
    view_.SetStatusLine(texts::kFoundDirectory + directory);
}

void DirectoryRun::DiskScan1FileFound(TDiskScan&, const std::string& fileName) {
    view_.SetStatusLine(texts::kFoundFile + fileName);
    const ScanMode mode = view_.CurrentMode();
    // A file is kept when the built-in extension test or the optional extra test accepts it.
    if (SelectsFile(mode, fileName) || (steps_.alsoSelects && steps_.alsoSelects(mode, fileName))) {
        state_.foundFiles.push_back(fileName);
    }
}

void DirectoryRun::DiskScan1ScanFinish(TDiskScan&) {
    // The whole run happens inside the finish event and so inside StartScan, which is why Start
    // has its summary when StartScan returns.
    summary_ = RunFoundFiles(state_, view_, steps_);
}

}  // namespace lanxi
