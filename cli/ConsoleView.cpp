#include "ConsoleView.h"

#include <thread>

namespace lanxi::cli {

ConsoleView::ConsoleView(ScanMode mode, std::string saveDirectory, std::string intervalText,
                         bool progress)
    : mode_(mode),
      saveDirectory_(std::move(saveDirectory)),
      intervalText_(std::move(intervalText)),
      progress_(progress) {}

void ConsoleView::MarkFileFailed(std::int32_t index, const std::string& reason) {
    FinishProgress();
    const std::string& path = memo_.at(static_cast<std::size_t>(index));
    std::fprintf(stderr, "lanxi: %s: %s\n", path.c_str(), reason.c_str());
    std::fflush(stderr);
}

void ConsoleView::ShowMessage(const std::string& text) {
    FinishProgress();
    std::fprintf(stderr, "lanxi: %s\n", text.c_str());
    std::fflush(stderr);
}

void ConsoleView::SetPanel(int panel, const std::string& text) {
    if (panel != 5 || text.empty()) return;
    found_ = text;
    DrawProgress(false);
}

void ConsoleView::SetProgressPosition(std::int32_t position) {
    position_ = position;
    if (position > 0) DrawProgress(true);
}

void ConsoleView::WaitWithMessages(std::int32_t milliseconds) {
    if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void ConsoleView::DrawProgress(bool force) {
    if (!progress_) return;
    const auto now = std::chrono::steady_clock::now();
    // The count changes with every item; redrawing it each time would cost more than the search.
    if (!force && now - lastDraw_ < std::chrono::milliseconds(100)) return;
    lastDraw_ = now;
    std::fprintf(stderr, "\r\033[K文件 %d/%d，已找到 %s 项", position_, maximum_, found_.c_str());
    std::fflush(stderr);
    lineShown_ = true;
}

void ConsoleView::FinishProgress() {
    if (!lineShown_) return;
    std::fprintf(stderr, "\r\033[K");
    std::fflush(stderr);
    lineShown_ = false;
}

}  // namespace lanxi::cli
