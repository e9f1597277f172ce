/*
 * Builds the reason an OpenDocument package that is not a spreadsheet is refused with, naming its
 * kind by prefix; an unrecognised kind keeps the generic wording.
 */
#include "OdfKind.h"

namespace lanxi::workbook {

std::string NotASpreadsheetReason(std::string_view kind) {
    std::string what = "OpenDocument 文件";
    if (kind.starts_with("text")) what = "OpenDocument 文本文档";
    if (kind.starts_with("presentation")) what = "OpenDocument 演示文稿";
    if (kind.starts_with("graphics") || kind.starts_with("drawing")) what = "OpenDocument 绘图";
    if (kind.starts_with("chart")) what = "OpenDocument 图表";
    if (kind.starts_with("formula")) what = "OpenDocument 公式";
    return "不是 Excel 工作簿：这是 " + what;
}

}  // namespace lanxi::workbook
