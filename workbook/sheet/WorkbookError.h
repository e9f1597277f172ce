// The one error of the workbook readers: its text is the reason, in
// Chinese, fit to be shown on the file's line.
#pragma once

#include <stdexcept>

namespace lanxi::workbook {

inline constexpr const char* kOutOfMemory = "内存不足";
// A record of a binary workbook whose content ends before its fields do.
inline constexpr const char* kIncompleteRecord = "工作簿数据已损坏（记录内容不完整）";
// A record cut off by the end of its stream or part.
inline constexpr const char* kCutRecord = "工作簿数据已损坏（记录被截断）";

class WorkbookError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace lanxi::workbook
