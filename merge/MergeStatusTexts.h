// The merge's own texts for the status panel (UTF-8).
#pragma once

#include <string>

#include "MergeFiles.h"

namespace lanxi::texts {

inline constexpr const char* kMergeWorking = "数据正处理中...";
// Followed by the number of lines kept, in decimal.
inline constexpr const char* kMergeDone = "文件合并整理完毕！共计：";

// kMergeDone and the count, then the encoding when lines were converted to
// it: the user learns that the result's bytes are not all the inputs' own.
inline std::string MergeDoneText(const MergeResult& result) {
    std::string text = kMergeDone + std::to_string(result.lines);
    if (result.convertedTo) {
        text += *result.convertedTo == TextEncoding::Utf8 ? "（已统一为 UTF-8 编码）"
                                                          : "（已统一为 GBK 编码）";
    }
    return text;
}

}  // namespace lanxi::texts
