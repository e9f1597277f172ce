/*
 * Registers the worksheet's scriptable members; each first calls workbook_->File() so that a
 * closed workbook is refused before any state changes.
 */
#include "SpreadsheetWorksheet.h"

#include "SpreadsheetRange.h"

namespace lanxi::workbook {

SpreadsheetWorksheet::SpreadsheetWorksheet(std::shared_ptr<SpreadsheetSession> session,
                                           std::shared_ptr<OpenedWorkbook> workbook,
                                           std::size_t index)
    : SpreadsheetObject(std::move(session)), workbook_(std::move(workbook)), index_(index) {
    AddMember("Activate", CallKind::Method, 0, [this](std::span<const Variant>) {
        workbook_->File();  // a sheet of a closed workbook cannot be activated
        workbook_->activeSheet = index_;
        return Variant();
    });
    // The range is given the shared session and workbook pointers, so it keeps the workbook object
    // alive by itself.
    AddMember("UsedRange", CallKind::MethodOrPropertyGet, 0, [this](std::span<const Variant>) {
        workbook_->File();
        return Variant(std::make_shared<SpreadsheetRange>(session_, workbook_, index_));
    });
}

}  // namespace lanxi::workbook
