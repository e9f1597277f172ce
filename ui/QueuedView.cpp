#include "QueuedView.h"

#include <QMetaObject>
#include <chrono>
#include <future>

#include "run/ScanInterval.h"

namespace lanxi::ui {

QueuedView::QueuedView(QObject* context, RunView& target, WorkControl& control, Settings settings)
    : context_(context), target_(target), control_(control), settings_(std::move(settings)) {}

void QueuedView::UpdateSettings(Settings settings) {
    {
        std::lock_guard lock(mutex_);
        settings_ = std::move(settings);
    }
    changed_.notify_all();
}

void QueuedView::Wake() {
    { std::lock_guard lock(mutex_); }
    changed_.notify_all();
}

void QueuedView::Post(std::function<void(RunView&)> call, Merge merge, const std::string& text) {
    bool post = false;
    {
        std::lock_guard lock(mutex_);
        if (merge != Merge::None && !queue_.empty() && queue_.back().merge == merge) {
            queue_.back().text = text;
        } else {
            queue_.push_back({std::move(call), merge, text});
        }
        post = !deliveryPosted_;
        deliveryPosted_ = true;
    }
    if (post && context_) {
        QMetaObject::invokeMethod(
            context_, [this] { Deliver(); }, Qt::QueuedConnection);
    }
}

void QueuedView::Deliver() {
    std::vector<Call> calls;
    {
        std::lock_guard lock(mutex_);
        calls.swap(queue_);
        deliveryPosted_ = false;
    }
    for (const Call& call : calls) {
        switch (call.merge) {
            case Merge::ItemCount:
                target_.SetPanel(Panel::ItemCount, call.text);
                break;
            case Merge::StatusLine:
                target_.SetStatusLine(call.text);
                break;
            case Merge::None:
                call.run(target_);
                break;
        }
    }
}

void QueuedView::ClearMemos() {
    Post([](RunView& view) { view.ClearMemos(); });
}

void QueuedView::AppendMemoLine(const std::string& path) {
    Post([path](RunView& view) { view.AppendMemoLine(path); });
}

void QueuedView::MarkFileFailed(std::int32_t index, const std::string& reason) {
    Post([index, reason](RunView& view) { view.MarkFileFailed(index, reason); });
}

void QueuedView::MarkFileDone(std::int32_t index, std::int64_t items) {
    Post([index, items](RunView& view) { view.MarkFileDone(index, items); });
}

void QueuedView::NoteFile(std::int32_t index, const std::string& note) {
    Post([index, note](RunView& view) { view.NoteFile(index, note); });
}

void QueuedView::SetPanel(Panel panel, const std::string& text) {
    if (panel == Panel::ItemCount) return Post({}, Merge::ItemCount, text);
    Post([panel, text](RunView& view) { view.SetPanel(panel, text); });
}

void QueuedView::SetProgressMaximum(std::int32_t maximum) {
    Post([maximum](RunView& view) { view.SetProgressMaximum(maximum); });
}

void QueuedView::SetProgressPosition(std::int32_t position) {
    Post([position](RunView& view) { view.SetProgressPosition(position); });
}

void QueuedView::SetBusyCursor(bool busy) {
    Post([busy](RunView& view) { view.SetBusyCursor(busy); });
}

void QueuedView::RepaintNow() {
    Post([](RunView& view) { view.RepaintNow(); });
}

void QueuedView::ShowMessage(const std::string& text) {
    auto closed = std::make_shared<std::promise<void>>();
    std::future<void> done = closed->get_future();
    Post([text, closed](RunView& view) {
        view.ShowMessage(text);
        closed->set_value();
    });
    // A box nobody will close (the window is going) must not hold a stop.
    while (done.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
        if (control_.StopRequested()) throw WorkStopped{};
    }
}

void QueuedView::SetStatusLine(const std::string& text) {
    Post({}, Merge::StatusLine, text);
}

void QueuedView::ProcessMessages() {
    PollWork();
}

ScanMode QueuedView::CurrentMode() const {
    std::lock_guard lock(mutex_);
    return settings_.mode;
}

std::string QueuedView::SaveDirectory() const {
    std::lock_guard lock(mutex_);
    return settings_.saveDirectory;
}

std::string QueuedView::IntervalText() const {
    std::lock_guard lock(mutex_);
    return settings_.intervalText;
}

void QueuedView::WaitWithMessages(std::int32_t milliseconds) {
    PollWork();
    if (milliseconds <= 0) return;
    const auto start = std::chrono::steady_clock::now();
    std::unique_lock lock(mutex_);
    for (;;) {
        // The interval typed meanwhile counts from the pause's start.
        const std::int32_t interval =
            std::min(milliseconds, ReadScanInterval(settings_.intervalText));
        const auto deadline =
            start + std::chrono::milliseconds(interval) + std::chrono::microseconds(500);
        if (control_.StopRequested() || std::chrono::steady_clock::now() >= deadline) break;
        changed_.wait_until(lock, deadline);
    }
    lock.unlock();
    PollWork();
}

}  // namespace lanxi::ui
