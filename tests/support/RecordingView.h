// A RunView that records every call as one line of text, so a test can check
// the order in which a run updates the window.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "run/RunView.h"
#include "run/StatusTexts.h"

namespace lanxi::testing {

class RecordingView : public RunView {
public:
    std::vector<std::string> calls;
    ScanMode mode = ScanMode::Email;
    std::string saveDirectory;
    std::string intervalText = "0";
    std::function<void()> duringPause;     // runs inside WaitWithMessages
    std::function<void()> duringMessages;  // runs inside ProcessMessages

    void ClearMemos() override { Record("clear"); }
    void AppendMemoLine(const std::string& path) override { Record("memo " + path); }
    void MarkFileFailed(std::int32_t index, const std::string& reason) override {
        Record("mark " + std::to_string(index) + texts::FailureMark(reason));
    }
    void NoteFile(std::int32_t index, const std::string& note) override {
        Record("note " + std::to_string(index) + texts::NoteMark(note));
    }
    void SetPanel(Panel panel, const std::string& text) override {
        Record("panel" + std::to_string(static_cast<int>(panel)) + " " + text);
    }
    void SetProgressMaximum(std::int32_t maximum) override {
        Record("max " + std::to_string(maximum));
    }
    void SetProgressPosition(std::int32_t position) override {
        Record("pos " + std::to_string(position));
    }
    void SetBusyCursor(bool busy) override { Record(busy ? "busy" : "idle"); }
    void RepaintNow() override { Record("repaint"); }
    void ShowMessage(const std::string& text) override { Record("message " + text); }
    void SetStatusLine(const std::string& text) override { Record("status " + text); }
    void ProcessMessages() override {
        Record("messages");
        if (duringMessages) duringMessages();
    }
    ScanMode CurrentMode() const override { return mode; }
    std::string SaveDirectory() const override { return saveDirectory; }
    std::string IntervalText() const override { return intervalText; }
    void WaitWithMessages(std::int32_t milliseconds) override {
        Record("wait " + std::to_string(milliseconds));
        if (duringPause) duringPause();
    }

    // Public so that a fake collaborator can log into the same sequence.
    void Record(std::string call) { calls.push_back(std::move(call)); }
};

}  // namespace lanxi::testing
