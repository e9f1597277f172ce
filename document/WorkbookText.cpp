/*
 * Puts the used-range text of each worksheet into the sink, in sheet order, while a scope sets the
 * sheet text form to UTF-8. Workbook errors are rethrown as DocumentError.
 */
#include "WorkbookText.h"

#include "workbook/sheet/SheetTextForm.h"
#include "workbook/sheet/WorkbookFile.h"

namespace lanxi::document {

void ReadWorkbookText(int fd, TextSink& sink) {
    try {
        const workbook::SheetTextFormScope utf8(workbook::SheetTextForm::Utf8);
        const auto book = workbook::OpenWorkbookDescriptor(fd, "workbook");
        for (std::size_t sheet = 0; sheet < book->WorksheetCount(); ++sheet) {
            sink.Put(book->UsedRangeText(sheet));
        }
    } catch (const workbook::WorkbookError& error) {
        throw DocumentError(error.what());
    }
}

}  // namespace lanxi::document
