/*
 * Holds a run's deferred results and turns batch and step failures into failure marks and counts.
 * Before recording any failure it asks StopIfLost whether the save folder has vanished; if so, it
 * flushes once more and counts files as not processed instead of failed.
 */
#include "RunResults.h"

#include "SaveDirectory.h"
#include "StatusTexts.h"

namespace lanxi {

RunResults::RunResults(RunView& view, RunSummary& summary, std::int32_t files, bool saving)
    : view_(view),
      summary_(summary),
      files_(files),
      watching_(saving && LostSaveDirectoryMessage(view.SaveDirectory()).empty()) {}

std::vector<DurableBatch::Failure> RunResults::Flush() {
    std::vector<std::int32_t> trashed;
    std::vector<DurableBatch::Failure> failures = batch_.Flush(&trashed);
    for (const std::int32_t index : trashed) view_.NoteFile(index, texts::kMovedToTrash);
    return failures;
}

bool RunResults::PutInPlace(std::int32_t next) {
    const std::vector<DurableBatch::Failure> failures = Flush();
    // When the folder is lost, these failures count as not processed rather than failed.
    if (!failures.empty() && StopIfLost(next, failures.size())) return false;
    for (const DurableBatch::Failure& failure : failures) {
        ++summary_.failed;
        view_.MarkFileFailed(failure.index, failure.reason);
    }
    return true;
}

bool RunResults::FileFailed(std::int32_t index, const std::string& reason) {
    if (StopIfLost(index, 0)) return false;
    ++summary_.failed;
    view_.MarkFileFailed(index, reason);
    return true;
}

bool RunResults::StopIfLost(std::int32_t next, std::size_t unsaved) {
    if (!watching_) return false;
    const std::string message = LostSaveDirectoryMessage(view_.SaveDirectory());
    if (message.empty()) return false;
    unsaved += Flush().size();
    // With 10 files, next 4 and 2 unsaved, 6 + 2 = 8 files count as not processed.
    summary_.notProcessed = files_ - next + static_cast<std::int32_t>(unsaved);
    view_.ShowMessage(message);
    return true;
}

}  // namespace lanxi
