// Placeholder until the readers land.
#include "WorkbookFile.h"

namespace lanxi::workbook {

std::unique_ptr<WorkbookFile> OpenWorkbookFile(const std::string&) {
    throw WorkbookError("不支持的工作簿格式");
}

}  // namespace lanxi::workbook
