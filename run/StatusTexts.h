// The program's own texts that runs show (UTF-8).
#pragma once

#include <cstdint>
#include <string>

namespace lanxi::texts {

inline constexpr const char* kSaveDirectoryMissing = "存盘文件目录不存在，请重新选择";
inline constexpr const char* kSaveDirectoryUnwritable = "存盘文件目录无法写入，请重新选择";
inline constexpr const char* kScanning = "正扫描处理中...";
inline constexpr const char* kSavedTo = "数据保存到：";
inline constexpr const char* kRunDone = "文件搜索提取保存完毕！";
// The end of a run stopped because its save folder was lost.
inline constexpr const char* kRunStopped = "文件搜索提取已停止！";
inline constexpr const char* kInstallSpreadsheet = "请先安装Excel电子表格软件";
// The reason on a workbook's line when the spreadsheet server could not be started.
inline constexpr const char* kSpreadsheetUnavailable = "无法启动电子表格服务";

// The second status line during a directory walk; each is followed by a path.
inline constexpr const char* kSearchingDirectory = "当前搜索目录: ";
inline constexpr const char* kFoundDirectory = "找到下级目录: ";
inline constexpr const char* kFoundFile = "找到文件: ";

// What a done file's memo line gets appended: the items of its result.
inline std::string ItemsMark(std::int64_t items) {
    return "  [" + std::to_string(items) + " 项]";
}

// Panel 6 once a run was stopped: `done` of `total` files were processed.
inline std::string RunStoppedMessage(std::int32_t done, std::int32_t total) {
    return "已停止：已处理 " + std::to_string(done) + " 个文件，共 " + std::to_string(total) +
           " 个";
}
// Notes on a file's result (RunView::NoteFile): a file of the user's at the
// result's name went to the trash; the result got another name than the
// usual, followed by that name.
inline constexpr const char* kMovedToTrash = "原有文件已移到回收站";
inline constexpr const char* kResultRenamed = "本次已有同名结果，结果另存为：";

// What a failed file's memo line gets appended.
inline std::string FailureMark(const std::string& reason) {
    return "  [失败：" + reason + "]";
}

// What a noted file's memo line gets appended.
inline std::string NoteMark(const std::string& note) {
    return "  [" + note + "]";
}

}  // namespace lanxi::texts
