// The view of work that runs on the window's work thread: what the work tells
// it goes to the window's own view on the window's thread, in order, through
// queued calls; what the work asks (the mode, the save folder, the interval)
// comes from a copy that the window keeps up to date, so the work never
// waits for the window and the window never waits for the work.
//
// Consecutive item counts (panel 5, set once per item found) and status
// lines are merged into their last value, so a file of a million items
// posts a handful of calls, not a million. A message box is the one call the
// work waits for, as the run's contract asks: it returns when the box is
// closed. Pauses wait on the work thread and end early when the interval
// is shortened (the pause then lasts the new interval from its start) or
// when the work is stopped; a stop also ends a walk at its next folder.
#pragma once

#include <QObject>
#include <QPointer>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "base/WorkControl.h"
#include "run/RunView.h"

namespace lanxi::ui {

class QueuedView : public RunView {
public:
    // What the work reads of the window.
    struct Settings {
        ScanMode mode = ScanMode::Excel;
        std::string saveDirectory;
        std::string intervalText;
    };

    // `target` lives on `context`'s thread and outlives the work.
    QueuedView(QObject* context, RunView& target, WorkControl& control, Settings settings);

    // From the window's thread: the controls changed.
    void UpdateSettings(Settings settings);
    // From any thread: wakes a pause so that it sees a stop at once.
    void Wake();
    // From the window's thread: hands over what is queued now.
    void DeliverNow() { Deliver(); }

    void ClearMemos() override;
    void AppendMemoLine(const std::string& path) override;
    void MarkFileFailed(std::int32_t index, const std::string& reason) override;
    void MarkFileDone(std::int32_t index, std::int64_t items) override;
    void NoteFile(std::int32_t index, const std::string& note) override;
    void SetPanel(Panel panel, const std::string& text) override;
    void SetProgressMaximum(std::int32_t maximum) override;
    void SetProgressPosition(std::int32_t position) override;
    void SetBusyCursor(bool busy) override;
    void RepaintNow() override;
    void ShowMessage(const std::string& text) override;
    void SetStatusLine(const std::string& text) override;
    void ProcessMessages() override;
    ScanMode CurrentMode() const override;
    std::string SaveDirectory() const override;
    std::string IntervalText() const override;
    void WaitWithMessages(std::int32_t milliseconds) override;

private:
    enum class Merge { None, ItemCount, StatusLine };
    // Queues `call` for the window's thread; posts a delivery only when none
    // is on its way, so the window takes many calls in one go.
    void Post(std::function<void(RunView&)> call, Merge merge = Merge::None,
              const std::string& text = {});
    void Deliver();

    QPointer<QObject> context_;
    RunView& target_;
    WorkControl& control_;

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    Settings settings_;

    struct Call {
        std::function<void(RunView&)> run;
        Merge merge;
        std::string text;  // the merged value
    };
    std::vector<Call> queue_;
    bool deliveryPosted_ = false;
};

}  // namespace lanxi::ui
