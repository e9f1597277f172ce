#include "ConsoleView.h"

#include <thread>

#include "PrintableText.h"

namespace lanxi::cli {

ConsoleView::ConsoleView(ScanMode mode, std::string saveDirectory, std::string intervalText,
                         bool progress)
    : mode_(mode),
      saveDirectory_(std::move(saveDirectory)),
      intervalText_(std::move(intervalText)),
      progress_(progress) {}

void ConsoleView::MarkFileFailed(std::int32_t index, const std::string& reason) {
    ShowMessage(memo_.at(static_cast<std::size_t>(index)) + ": " + reason);
}

void ConsoleView::NoteFile(std::int32_t index, const std::string& note) {
    MarkFileFailed(index, note);
}

void ConsoleView::ShowMessage(const std::string& text) {
    FinishProgress();
    std::fprintf(stderr, "lanxi: %s\n", PrintableText(text).c_str());
    std::fflush(stderr);
}

void ConsoleView::NoteUnreadableDirectory(const std::string& path, const std::string& reason) {
    ++unreadableDirectories_;
    ShowMessage(path + ": " + reason);
}

void ConsoleView::SetPanel(Panel panel, const std::string& text) {
    if (panel != Panel::ItemCount || text.empty()) return;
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

void ConsoleView::ProcessMessages() {
    if (!progress_ || statusLine_.empty() || !DueForDraw(false)) return;
    // A long path would wrap, and "\r" only rewrites the last row: keep the
    // end of the line, starting on a whole UTF-8 character.
    constexpr std::size_t kMaxBytes = 72;
    const std::string line = PrintableText(statusLine_);
    if (line.size() <= kMaxBytes) return DrawLine(line);
    std::size_t start = line.size() - kMaxBytes;
    while (start < line.size() && (static_cast<unsigned char>(line[start]) & 0xC0) == 0x80) ++start;
    DrawLine("…" + line.substr(start));
}

void ConsoleView::DrawProgress(bool force) {
    if (!progress_ || !DueForDraw(force)) return;
    DrawLine("文件 " + std::to_string(position_) + "/" + std::to_string(maximum_) + "，已找到 " +
             found_ + " 项");
}

bool ConsoleView::DueForDraw(bool force) {
    const auto now = std::chrono::steady_clock::now();
    // The count changes with every item; redrawing it each time would cost more than the search.
    if (!force && now - lastDraw_ < std::chrono::milliseconds(100)) return false;
    lastDraw_ = now;
    return true;
}

void ConsoleView::DrawLine(const std::string& text) {
    std::fprintf(stderr, "\r\033[K%s", text.c_str());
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
