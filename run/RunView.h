// What a run needs of the window that shows it. The main window implements it
// with its memo, status panels, progress bar and cursor; the `lanxi` command
// implements it on the terminal; tests record the calls.
//
// Texts passed in are bytes: the program's own texts are UTF-8, paths are the
// file system's bytes and may not be valid UTF-8; converting for display is
// the view's business.
#pragma once

#include <cstdint>
#include <string>

#include "base/ScanMode.h"

namespace lanxi {

// The panels of the window's status bar StatusBar1 that a run writes, by
// their number there (0, 2 and 4 hold fixed labels).
enum class Panel : int {
    FileCount = 1,   // files in the run; kept after it
    FileNumber = 3,  // 1-based number of the file in progress; kept after the run
    ItemCount = 5,   // items found so far, or an exported sheet's line count
    Message = 6,     // messages
};

class RunView {
public:
    virtual ~RunView() = default;

    virtual void ClearMemos() = 0;  // Memo1 (the workbook text lives in WorkState)
    virtual void AppendMemoLine(const std::string& path) = 0;
    // The run's file `index` (0-based) failed for `reason`; the window puts
    // FailureMark(reason) at the end of its memo line.
    virtual void MarkFileFailed(std::int32_t index, const std::string& reason) = 0;
    // A note on the run's file `index` that did not fail: why its result may
    // be empty. The window puts NoteMark(note) at the end of its memo line.
    virtual void NoteFile(std::int32_t index, const std::string& note) = 0;
    virtual void SetPanel(Panel panel, const std::string& text) = 0;
    virtual void SetProgressMaximum(std::int32_t maximum) = 0;
    virtual void SetProgressPosition(std::int32_t position) = 0;
    virtual void SetBusyCursor(bool busy) = 0;
    virtual void RepaintNow() = 0;
    // A message box titled with the application's title, one "确定" button,
    // no icon; returns when it is closed.
    virtual void ShowMessage(const std::string& text) = 0;
    // StatusBar2: what a directory walk is doing; emptied when its run starts.
    virtual void SetStatusLine(const std::string& text) = 0;
    // Handles the window's pending messages once and returns; a directory
    // walk calls it once per directory entered.
    virtual void ProcessMessages() = 0;

    // Read at the moment of use: the user may change them during a pause.
    virtual ScanMode CurrentMode() const = 0;
    virtual std::string SaveDirectory() const = 0;
    virtual std::string IntervalText() const = 0;

    // Returns when more than `milliseconds` have passed, handling the
    // window's messages meanwhile (at least once, whatever the value).
    virtual void WaitWithMessages(std::int32_t milliseconds) = 0;
};

}  // namespace lanxi
