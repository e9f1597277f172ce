// The program's own texts that runs show (UTF-8).
#pragma once

#include <string>

namespace lanxi::texts {

inline constexpr const char* kSaveDirectoryMissing = "存盘文件目录不存在，请重新选择";
inline constexpr const char* kScanning = "正扫描处理中...";
inline constexpr const char* kSavedTo = "数据保存到：";
inline constexpr const char* kRunDone = "文件搜索提取保存完毕！";
inline constexpr const char* kInstallSpreadsheet = "请先安装Excel电子表格软件";
// The reason on a workbook's line when the spreadsheet server could not be started.
inline constexpr const char* kSpreadsheetUnavailable = "无法启动电子表格服务";

// The second status line during a directory walk; each is followed by a path.
inline constexpr const char* kSearchingDirectory = "当前搜索目录: ";
inline constexpr const char* kFoundDirectory = "找到下级目录: ";
inline constexpr const char* kFoundFile = "找到文件: ";

// What a noted file's memo line gets appended (a file that did not fail).
inline std::string NoteMark(const std::string& note) {
    return "  [" + note + "]";
}

// What a failed file's memo line gets appended.
inline std::string FailureMark(const std::string& reason) {
    return "  [失败：" + reason + "]";
}

}  // namespace lanxi::texts
