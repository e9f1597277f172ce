// The program's own texts that runs show (UTF-8).
#pragma once

namespace lanxi::texts {

inline constexpr const char* kSaveDirectoryMissing = "存盘文件目录不存在，请重新选择";
inline constexpr const char* kScanning = "正扫描处理中...";
inline constexpr const char* kSavedTo = "数据保存到：";
inline constexpr const char* kRunDone = "文件搜索提取保存完毕！";
inline constexpr const char* kFailedMarkOpen = "  [失败：";
inline constexpr const char* kFailedMarkClose = "]";

}  // namespace lanxi::texts
