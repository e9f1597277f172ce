#include "ParallelRun.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <thread>

#include "DescriptorLimit.h"
#include "DurableBatch.h"
#include "OutputPath.h"
#include "RunResults.h"
#include "base/ThreadStart.h"

namespace lanxi {
namespace {

// What a step told its view, in order; consecutive texts for one panel are
// kept as the last (a step sets panel 5 once per item found).
struct HeldCall {
    enum class Kind { Panel, Message, Note } kind;
    Panel panel = Panel::Message;
    std::string text;
    std::int32_t index = 0;  // a note's file
};

class HeldView : public RunView {
public:
    HeldView(ScanMode mode, std::string saveDirectory, std::string intervalText)
        : mode_(mode),
          saveDirectory_(std::move(saveDirectory)),
          intervalText_(std::move(intervalText)) {}

    std::vector<HeldCall> calls;

    void SetPanel(Panel panel, const std::string& text) override {
        if (!calls.empty() && calls.back().kind == HeldCall::Kind::Panel &&
            calls.back().panel == panel) {
            calls.back().text = text;
            return;
        }
        calls.push_back({HeldCall::Kind::Panel, panel, text});
    }
    void ShowMessage(const std::string& text) override {
        calls.push_back({HeldCall::Kind::Message, Panel::Message, text});
    }
    void NoteFile(std::int32_t index, const std::string& note) override {
        calls.push_back({HeldCall::Kind::Note, Panel::Message, note, index});
    }

    // Steps call none of these; the run itself does, on the real view.
    void ClearMemos() override {}
    void AppendMemoLine(const std::string&) override {}
    void MarkFileFailed(std::int32_t, const std::string&) override {}
    void SetProgressMaximum(std::int32_t) override {}
    void SetProgressPosition(std::int32_t) override {}
    void SetBusyCursor(bool) override {}
    void RepaintNow() override {}
    void SetStatusLine(const std::string&) override {}
    void ProcessMessages() override {}
    void WaitWithMessages(std::int32_t) override {}

    ScanMode CurrentMode() const override { return mode_; }
    std::string SaveDirectory() const override { return saveDirectory_; }
    std::string IntervalText() const override { return intervalText_; }

private:
    ScanMode mode_;
    std::string saveDirectory_;
    std::string intervalText_;
};

// A file's printed result, held until its turn.
class HeldStream : public ResultStream {
public:
    std::string bytes;
    void Put(std::string_view more) override { bytes.append(more); }
};

struct Finished {
    bool ready = false;
    std::vector<HeldCall> calls;
    std::string failure;
    std::int64_t items = 0;
    // The file's result, not yet in place: results are put in place in the
    // list's order, so that two files with one result name end as one at a
    // time would leave them.
    std::unique_ptr<DurableBatch> result;
    std::string printed;
};

}  // namespace

void RunFilesInParallel(const std::vector<std::string>& files, WorkState& state, RunView& view,
                        const RunSteps& steps, RunSummary& summary) {
    const auto n = static_cast<std::int32_t>(files.size());
    const int jobs = WorkersWithinDescriptorLimit(std::max(1, std::min(steps.parallelFiles, n)));
    const std::int32_t ahead = 16 * jobs;
    const ScanMode mode = view.CurrentMode();
    const std::string saveDirectory = view.SaveDirectory();
    const std::string intervalText = view.IntervalText();
    const FileStep& step = steps.For(mode);

    std::mutex mutex;
    std::condition_variable changed;
    // File i's outcome waits in slot i % ahead: no worker takes a file
    // `ahead` or more beyond the first one not yet told.
    std::vector<Finished> slots(static_cast<std::size_t>(ahead));
    std::int32_t next = 0;
    std::int32_t told = 0;
    bool stop = false;
    std::exception_ptr workerError;
    const bool saving = state.resultStream == nullptr;
    RunResults results(view, summary, n, saving);
    // Given out here, in the list's order, as a run of one file at a time does.
    std::vector<std::string> outputPaths;
    if (saving) {
        outputPaths.reserve(static_cast<std::size_t>(n));
        for (const std::string& file : files) {
            outputPaths.push_back(state.resultNames.Claim(OutputPath(saveDirectory, file)));
        }
    }

    // One worker's own state and what its steps tell.
    struct Worker {
        WorkState own;
        DurableBatch collected;
        HeldStream printed;
        HeldView held;
    };
    auto makeWorker = [&] {
        std::unique_ptr<Worker> worker(
            new Worker{{}, {}, {}, HeldView(mode, saveDirectory, intervalText)});
        worker->own.runInputs = state.runInputs;
        worker->own.inputOrigin = state.inputOrigin;
        worker->own.pendingResults = &worker->collected;
        if (state.resultStream != nullptr) worker->own.resultStream = &worker->printed;
        return worker;
    };
    // Works on file `index` and leaves its outcome in its slot.
    auto workOn = [&](Worker& worker, std::int32_t index) {
        WorkState& own = worker.own;
        own.fileIndex = index;
        own.currentFile = files[static_cast<std::size_t>(index)];
        if (saving) own.outputPath = outputPaths[static_cast<std::size_t>(index)];
        own.foundCount = 0;
        worker.held.calls.clear();
        worker.printed.bytes.clear();
        std::string failure = RunOneStep(step, own, worker.held);
        auto result = std::make_unique<DurableBatch>();
        worker.collected.MoveTo(*result);
        {
            std::lock_guard lock(mutex);
            Finished& slot = slots[static_cast<std::size_t>(index % ahead)];
            slot.calls = std::move(worker.held.calls);
            slot.failure = std::move(failure);
            slot.items = own.deliveredItems;
            slot.result = std::move(result);
            slot.printed = std::move(worker.printed.bytes);
            slot.ready = true;
        }
        changed.notify_all();
    };

    // Workers started that have not given up for want of memory at their start.
    int running = 0;
    auto work = [&] {
        std::unique_ptr<Worker> worker;
        try {
            worker = makeWorker();
        } catch (const std::bad_alloc&) {
            // No room for one more worker: the others, or the calling thread, go on.
            {
                std::lock_guard lock(mutex);
                --running;
            }
            changed.notify_all();
            return;
        }
        try {
            for (;;) {
                std::int32_t index;
                {
                    std::unique_lock lock(mutex);
                    changed.wait(lock, [&] { return stop || next >= n || next < told + ahead; });
                    if (stop || next >= n) break;
                    index = next++;
                }
                workOn(*worker, index);
            }
        } catch (...) {
            std::lock_guard lock(mutex);
            if (!workerError) workerError = std::current_exception();
            stop = true;
        }
        changed.notify_all();
    };

    std::vector<std::thread> workers;
    auto stopWorkers = [&] {
        {
            std::lock_guard lock(mutex);
            stop = true;
        }
        changed.notify_all();
        for (std::thread& worker : workers) {
            if (worker.joinable()) worker.join();
        }
    };

    try {
        // As many workers as the system lets start; with none, the files
        // are worked on here, one at a time. (Room first: a started thread
        // must never be dropped unjoined.)
        workers.reserve(static_cast<std::size_t>(jobs));
        for (int i = 0; i < jobs; ++i) {
            {
                std::lock_guard lock(mutex);
                ++running;
            }
            std::thread worker = TryStartThread(work);
            if (!worker.joinable()) {
                std::lock_guard lock(mutex);
                --running;
                break;
            }
            workers.push_back(std::move(worker));
        }
        std::unique_ptr<Worker> alone;
        for (std::int32_t index = 0; index < n; ++index) {
            if (alone) {
                next = index + 1;
                workOn(*alone, index);
            }
            Finished outcome;
            {
                std::unique_lock lock(mutex);
                Finished& slot = slots[static_cast<std::size_t>(index % ahead)];
                changed.wait(lock, [&] {
                    return slot.ready || workerError != nullptr || (running == 0 && !alone);
                });
                if (!slot.ready && workerError != nullptr) break;
                if (!slot.ready) {
                    // No worker at all (none started, or each gave up before
                    // taking a file): the files are worked on here, one at a time.
                    lock.unlock();
                    alone = makeWorker();
                    --index;
                    continue;
                }
                outcome = std::move(slot);
                slot = Finished{};
                told = index + 1;
            }
            changed.notify_all();
            state.fileIndex = index;
            state.currentFile = files[static_cast<std::size_t>(index)];
            view.SetPanel(Panel::FileNumber, std::to_string(index + 1));
            view.SetProgressPosition(index + 1);
            for (const HeldCall& call : outcome.calls) {
                switch (call.kind) {
                    case HeldCall::Kind::Panel:
                        view.SetPanel(call.panel, call.text);
                        break;
                    case HeldCall::Kind::Message:
                        view.ShowMessage(call.text);
                        break;
                    case HeldCall::Kind::Note:
                        view.NoteFile(call.index, call.text);
                        break;
                }
            }
            if (!outcome.printed.empty()) state.resultStream->Put(outcome.printed);
            if (!outcome.failure.empty()) {
                if (!results.FileFailed(index, outcome.failure)) break;
            } else {
                summary.items += outcome.items;
                view.MarkFileDone(index, outcome.items);
            }
            if (outcome.result) outcome.result->MoveTo(results.batch());
            if (results.batch().Due() && !results.PutInPlace(index + 1)) break;
            view.WaitWithMessages(0);
        }
    } catch (...) {
        stopWorkers();
        throw;
    }
    stopWorkers();
    results.PutInPlace(n);
    if (workerError) std::rethrow_exception(workerError);
}

}  // namespace lanxi
