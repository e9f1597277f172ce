// The report of --report: one line per input of the run, in the run's order,
// four fields joined by TAB: the path, the result file (or "-" when the
// result was printed or none was saved), the item count (a sheet's line
// count in Excel mode), and "ok" or the reason the input failed. In every
// field "\" is written "\\", TAB "\t", LF "\n" and CR "\r", so no name can
// break a line or a field; other bytes are kept as they are.
//
// ReportingView stands between a run and the view that shows it, passing
// every call on and noting what the report needs, since a failure may be
// told long after its file (a batch of results put in place at once).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "run/RunView.h"

namespace lanxi::cli {

// `field` escaped as the report writes it.
std::string ReportField(std::string_view field);

class ReportingView : public RunView {
public:
    explicit ReportingView(RunView& shown) : shown_(shown) {}

    // The report's lines, for the inputs of every run shown so far.
    std::string Lines() const;

    void ClearMemos() override;
    void AppendMemoLine(const std::string& path) override;
    void MarkFileFailed(std::int32_t index, const std::string& reason) override;
    void MarkFileDone(std::int32_t index, std::int64_t items) override {
        shown_.MarkFileDone(index, items);
    }
    void NoteFile(std::int32_t index, const std::string& note) override {
        shown_.NoteFile(index, note);
    }
    void SetPanel(Panel panel, const std::string& text) override;
    void SetProgressMaximum(std::int32_t maximum) override { shown_.SetProgressMaximum(maximum); }
    void SetProgressPosition(std::int32_t position) override {
        shown_.SetProgressPosition(position);
    }
    void SetBusyCursor(bool busy) override { shown_.SetBusyCursor(busy); }
    void RepaintNow() override { shown_.RepaintNow(); }
    void ShowMessage(const std::string& text) override { shown_.ShowMessage(text); }
    void SetStatusLine(const std::string& text) override { shown_.SetStatusLine(text); }
    void ProcessMessages() override { shown_.ProcessMessages(); }
    ScanMode CurrentMode() const override { return shown_.CurrentMode(); }
    std::string SaveDirectory() const override { return shown_.SaveDirectory(); }
    std::string IntervalText() const override { return shown_.IntervalText(); }
    void WaitWithMessages(std::int32_t milliseconds) override {
        shown_.WaitWithMessages(milliseconds);
    }

private:
    struct Entry {
        std::string path;
        std::string result;
        std::string count = "0";
        std::string failure;
    };
    Entry* Current();

    RunView& shown_;
    std::vector<Entry> entries_;
    std::size_t runStart_ = 0;  // the current run's first entry
    std::size_t current_ = 0;   // the entry of the file being told, past the end: none
};

// Checks at the start of a run that the report may be written at `path`:
// a new file, an empty one, or a pipe or device (written into, never
// replaced); an existing file with something in it is left alone. Returns
// an error message, empty when it may.
std::string CheckReportPath(const std::string& path);

// Writes `lines` at `path`: a file whole or not at all, a pipe or a device
// as it is. Returns an error message, empty when written.
std::string WriteReport(const std::string& path, std::string_view lines);

}  // namespace lanxi::cli
