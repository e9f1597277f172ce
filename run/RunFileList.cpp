/*
 * Drives a run over a file list. RunFileList prepares the view and WorkState, then either hands
 * the list to RunFilesInParallel or loops over it itself. For each file it claims a result name,
 * runs the current mode's step through RunOneStep, and passes the outcome to RunResults. WorkState
 * is shared throughout: fileIndex, currentFile, outputPath and pendingResults are set for each
 * step and reset by the Detach guard however the loop ends. EndRun clears the per-run state and
 * shows RunDoneMessage.
 */
#include "RunFileList.h"

#include <exception>
#include <new>
#include <stdexcept>

#include "OutputPath.h"
#include "ParallelRun.h"
#include "RunResults.h"
#include "StatusTexts.h"
#include "base/WholeNumber.h"
#include "base/WorkControl.h"
#include "run/ScanInterval.h"

namespace lanxi {

namespace {

// Empty when no file failed, so the message simply ends.
std::string FailedFiles(std::int32_t failed) {
    return failed > 0 ? "（" + std::to_string(failed) + " 个文件失败）" : std::string();
}

}  // namespace

std::string RunDoneMessage(std::int32_t failed) {
    return texts::kRunDone + FailedFiles(failed);
}

// A stop from the window is checked first, then a complete run. Anything left is a lost save
// folder: failed 2 and notProcessed 5 give "…（2 个文件失败，5 个文件未处理）".
std::string RunDoneMessage(const RunSummary& summary, bool withItems) {
    if (summary.stoppedAfter) {
        return texts::RunStoppedMessage(*summary.stoppedAfter, summary.files) +
               FailedFiles(summary.failed);
    }
    if (summary.notProcessed == 0) {
        const std::string items =
            withItems ? "共 " + std::to_string(summary.items) + " 项" : std::string();
        return texts::kRunDone + items + FailedFiles(summary.failed);
    }
    std::string message = texts::kRunStopped;
    message += "（";
    if (summary.failed > 0) message += std::to_string(summary.failed) + " 个文件失败，";
    return message + std::to_string(summary.notProcessed) + " 个文件未处理）";
}

namespace {

// Resets the cursor, progress bar and panel 5 and empties the per-run name tables. Both the
// parallel and the serial path end here.
RunSummary EndRun(WorkState& state, RunView& view, const RunSummary& summary) {
    state.runInputs.Clear();
    state.resultNames.Clear();
    state.outputPath.clear();
    view.SetBusyCursor(false);
    view.SetProgressPosition(0);
    view.SetPanel(Panel::ItemCount, "");
    view.SetPanel(Panel::Message, RunDoneMessage(summary, true));
    return summary;
}

}  // namespace

std::string RunOneStep(const FileStep& step, WorkState& state, RunView& view) {
    std::string failure;
    state.deliveredItems = 0;
    try {
        // An empty step becomes this file's failure instead of leaving the run.
        if (!step) throw std::runtime_error("此模式尚不可用");
        step(state, view);
    } catch (const WorkStopped&) {
        state.resultList.Clear();
        state.workbookText.clear();
        throw;
    } catch (const std::bad_alloc&) {
        failure = "内存不足";
    } catch (const std::exception& error) {
        failure = error.what();
    } catch (...) {
        failure = "未知错误";
    }
    // A failed step must not hand its items or text to the next file's result.
    state.resultList.Clear();
    state.workbookText.clear();
    return failure;
}

RunSummary RunFileList(const std::vector<std::string>& files, WorkState& state, RunView& view,
                       const RunSteps& steps) {
    const auto n = static_cast<std::int32_t>(files.size());
    RunSummary summary;
    summary.files = n;

    view.ClearMemos();
    state.foundCount = 0;
    state.resultList.Clear();
    state.workbookText.clear();
    state.runInputs.Reset(files);
    state.resultNames.Clear();
    for (std::int32_t i = 0; i < n; ++i) view.AppendMemoLine(files[static_cast<std::size_t>(i)]);
    view.SetBusyCursor(true);
    view.SetPanel(Panel::Message, texts::kScanning);
    view.SetPanel(Panel::FileCount, std::to_string(n));
    view.SetPanel(Panel::FileNumber, "");
    view.SetProgressMaximum(n);
    view.SetProgressPosition(0);
    view.RepaintNow();

    // The interval is read once here. Parallel work needs more than one thread, more than one
    // file, and no pause.
    if (steps.parallelFiles > 1 && n > 1 && ReadScanInterval(view.IntervalText()) == 0) {
        RunFilesInParallel(files, state, view, steps, summary);
        return EndRun(state, view, summary);
    }

    // Results are made durable a batch at a time (see DurableBatch); a run
    // that pauses has its finished results in place before the pause.
    const bool saving = state.resultStream == nullptr;
    RunResults results(view, summary, n, saving);
    state.pendingResults = &results.batch();
    // Runs on return and on exception alike, so the WorkState never keeps a pointer to the
    // destroyed RunResults.
    struct Detach {
        WorkState& state;
        ~Detach() {
            state.pendingResults = nullptr;
            state.outputPath.clear();
            state.textThreads = 1;
        }
    } detach{state};
    state.textThreads = steps.textThreads;

    std::int32_t processed = 0;
    try {
        // The loop variable is state.fileIndex itself, so SaveResult and the view calls inside the
        // step see the current file's index.
        for (state.fileIndex = 0; state.fileIndex < n; ++state.fileIndex) {
            const std::int32_t index = state.fileIndex;
            state.currentFile = files[static_cast<std::size_t>(index)];
            view.SetPanel(Panel::FileNumber, std::to_string(index + 1));
            view.SetProgressPosition(index + 1);
            // The save folder may change during a pause: the path is the one of now.
            if (saving) {
                // The name is claimed before the step, even one that then fails, so the names
                // depend only on the list's order.
                state.outputPath =
                    state.resultNames.Claim(OutputPath(view.SaveDirectory(), state.currentFile));
            }
            const std::string failure = RunOneStep(steps.For(view.CurrentMode()), state, view);
            ++processed;
            if (!failure.empty()) {
                // A failure while the save folder is lost ends the run here; StopIfLost has
                // already flushed the batch.
                if (!results.FileFailed(index, failure)) return EndRun(state, view, summary);
            } else {
                summary.items += state.deliveredItems;
                view.MarkFileDone(index, state.deliveredItems);
            }
            const std::int32_t interval = ReadScanInterval(view.IntervalText());
            // A run that pauses flushes after every file; otherwise it flushes only when the batch
            // is due. index + 1 is the first file not yet in the batch.
            if ((interval > 0 || results.batch().Due()) && !results.PutInPlace(index + 1)) {
                return EndRun(state, view, summary);
            }
            PollWork();
            view.WaitWithMessages(interval);
        }
    } catch (const WorkStopped&) {
        // A file whose step was stopped did not reach the increment, so it is not counted.
        summary.stoppedAfter = processed;
    }
    // Puts the remaining batch in place on both a normal end and a stop; the result is ignored
    // because the run ends anyway.
    results.PutInPlace(n);
    return EndRun(state, view, summary);
}

}  // namespace lanxi
