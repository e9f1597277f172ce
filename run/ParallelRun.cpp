#include "ParallelRun.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

#include "DurableBatch.h"

namespace lanxi {
namespace {

// What a step told its view, in order; consecutive texts for one panel are
// kept as the last (a step sets panel 5 once per item found).
struct HeldCall {
    enum class Kind { Panel, Message } kind;
    Panel panel = Panel::Message;
    std::string text;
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
    const int jobs = std::max(1, std::min(steps.parallelFiles, n));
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
    DurableBatch batch;

    auto work = [&] {
        try {
            WorkState own;
            own.runInputs = state.runInputs;
            own.inputOrigin = state.inputOrigin;
            DurableBatch collected;
            own.pendingResults = &collected;
            HeldStream printed;
            if (state.resultStream != nullptr) own.resultStream = &printed;
            HeldView held(mode, saveDirectory, intervalText);
            for (;;) {
                std::int32_t index;
                {
                    std::unique_lock lock(mutex);
                    changed.wait(lock, [&] { return stop || next >= n || next < told + ahead; });
                    if (stop || next >= n) break;
                    index = next++;
                }
                own.fileIndex = index;
                own.currentFile = files[static_cast<std::size_t>(index)];
                own.foundCount = 0;
                held.calls.clear();
                printed.bytes.clear();
                std::string failure = RunOneStep(step, own, held);
                auto result = std::make_unique<DurableBatch>();
                collected.MoveTo(*result);
                {
                    std::lock_guard lock(mutex);
                    Finished& slot = slots[static_cast<std::size_t>(index % ahead)];
                    slot.calls = std::move(held.calls);
                    slot.failure = std::move(failure);
                    slot.result = std::move(result);
                    slot.printed = std::move(printed.bytes);
                    slot.ready = true;
                }
                changed.notify_all();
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
    auto putInPlace = [&] {
        for (const DurableBatch::Failure& failure : batch.Flush()) {
            ++summary.failed;
            view.MarkFileFailed(failure.index, failure.reason);
        }
    };

    try {
        for (int i = 0; i < jobs; ++i) workers.emplace_back(work);
        for (std::int32_t index = 0; index < n; ++index) {
            Finished outcome;
            {
                std::unique_lock lock(mutex);
                Finished& slot = slots[static_cast<std::size_t>(index % ahead)];
                changed.wait(lock, [&] { return slot.ready || workerError != nullptr; });
                if (!slot.ready) break;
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
                if (call.kind == HeldCall::Kind::Panel) {
                    view.SetPanel(call.panel, call.text);
                } else {
                    view.ShowMessage(call.text);
                }
            }
            if (!outcome.printed.empty()) state.resultStream->Put(outcome.printed);
            if (!outcome.failure.empty()) {
                ++summary.failed;
                view.MarkFileFailed(index, outcome.failure);
            }
            if (outcome.result) outcome.result->MoveTo(batch);
            if (batch.Due()) putInPlace();
            view.WaitWithMessages(0);
        }
    } catch (...) {
        stopWorkers();
        throw;
    }
    stopWorkers();
    putInPlace();
    if (workerError) std::rethrow_exception(workerError);
}

}  // namespace lanxi
