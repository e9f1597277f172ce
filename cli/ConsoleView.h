// A run shown on a terminal: failures on stderr as they happen, a progress
// line on stderr only when stderr is a terminal (during a directory walk, the
// second status line, shortened), nothing of the window's memo.
#pragma once

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "run/RunView.h"

namespace lanxi::cli {

class ConsoleView : public RunView {
public:
    ConsoleView(ScanMode mode, std::string saveDirectory, std::string intervalText, bool progress);

    void ClearMemos() override { memo_.clear(); }
    void AppendMemoLine(const std::string& path) override { memo_.push_back(path); }
    void MarkFileFailed(std::int32_t index, const std::string& reason) override;
    // On stderr as a failure is, but the exit status is not touched.
    void NoteFile(std::int32_t index, const std::string& note) override;
    void SetPanel(Panel panel, const std::string& text) override;
    void SetProgressMaximum(std::int32_t maximum) override { maximum_ = maximum; }
    void SetProgressPosition(std::int32_t position) override;
    void SetBusyCursor(bool) override {}
    void RepaintNow() override {}
    // "lanxi: text" on stderr, clear of the progress line, on one line
    // whatever bytes the text holds (see PrintableText).
    void ShowMessage(const std::string& text) override;
    void SetStatusLine(const std::string& text) override { statusLine_ = text; }
    void ProcessMessages() override;

    ScanMode CurrentMode() const override { return mode_; }
    std::string SaveDirectory() const override { return saveDirectory_; }
    std::string IntervalText() const override { return intervalText_; }
    void WaitWithMessages(std::int32_t milliseconds) override;

    // Clears the progress line, if one is shown.
    void FinishProgress();
    // Notes a folder that a walk could not read, and counts it.
    void NoteUnreadableDirectory(const std::string& path, const std::string& reason);
    int UnreadableDirectories() const { return unreadableDirectories_; }

private:
    // "lanxi: FILE: text", FILE as the run's list names it.
    void SayOfFile(std::int32_t index, const std::string& text);
    void DrawProgress(bool force);
    // True, and the clock restarted, when a line may be drawn now.
    bool DueForDraw(bool force);
    void DrawLine(const std::string& text);

    ScanMode mode_;
    std::string saveDirectory_;
    std::string intervalText_;
    bool progress_;
    std::vector<std::string> memo_;
    std::int32_t maximum_ = 0;
    std::int32_t position_ = 0;
    std::string found_ = "0";
    std::string statusLine_;
    bool lineShown_ = false;
    int unreadableDirectories_ = 0;
    std::chrono::steady_clock::time_point lastDraw_{};
};

}  // namespace lanxi::cli
