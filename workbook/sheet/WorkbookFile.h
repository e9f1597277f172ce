// A workbook file opened for reading: .xlsx / .xlsm, or .xls.
//
// Readers never show anything: every failure is a WorkbookError whose text is
// the reason, in Chinese, fit to be shown on the file's line. Running out of
// memory, on the caller's thread or on one of the reading threads, is one of
// them: WorkbookError(kOutOfMemory), never std::bad_alloc.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "WorkbookError.h"
#include "base/InputFile.h"

namespace lanxi::workbook {

class WorkbookFile {
public:
    virtual ~WorkbookFile() = default;

    // Worksheets in workbook order (chart sheets are not worksheets).
    virtual std::size_t WorksheetCount() const = 0;

    // The text that copying the worksheet's used range gives, in code page
    // 936: cells joined by TAB, every row ended by CR LF. `index` is 0-based.
    // Throws WorkbookError.
    std::string UsedRangeText(std::size_t index);

private:
    // What UsedRangeText returns; may also throw std::bad_alloc.
    virtual std::string SheetText(std::size_t index) = 0;
};

// Opens by content, not by the name's extension. Only a regular file is
// opened, without blocking: a named pipe, socket, device or folder fails at
// once with its reason. Throws WorkbookError. Defined above the format
// readers (workbook/OpenWorkbookFile.cpp), which this room does not see.
// Under an InputOriginScope of InputOrigin::Named, "-" is the standard input
// and a named pipe or character device is read too: such a stream is first
// copied into an unnamed temporary file (at most kSpooledWorkbookLimit
// bytes), refused at once when its first bytes are no workbook's.
std::unique_ptr<WorkbookFile> OpenWorkbookFile(const std::string& path);
// The same for a regular file already open at `fd` (not closed; the
// workbook reads through a descriptor of its own); `name` is for reasons.
std::unique_ptr<WorkbookFile> OpenWorkbookDescriptor(int fd, const std::string& name);

// While it lives, OpenWorkbookFile on this thread takes its path as a name
// of `origin`. An export makes its automation calls on its own thread, so
// the scope reaches the server without a call of its own.
class InputOriginScope {
public:
    explicit InputOriginScope(InputOrigin origin);
    ~InputOriginScope();
    InputOriginScope(const InputOriginScope&) = delete;
    InputOriginScope& operator=(const InputOriginScope&) = delete;

private:
    InputOrigin previous_;
};

}  // namespace lanxi::workbook
