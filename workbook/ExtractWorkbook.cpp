#include "ExtractWorkbook.h"

#include <exception>
#include <string>

#include "TextLineCount.h"
#include "run/OutputPath.h"
#include "run/ResultFile.h"
#include "run/StatusTexts.h"
#include "workbook/automation/AutomationRegistry.h"
#include "workbook/automation/PrivateClipboard.h"
#include "workbook/automation/SpreadsheetApplication.h"
#include "workbook/sheet/TextBudget.h"
#include "workbook/sheet/WorkbookFile.h"

namespace lanxi::workbook {
namespace {

// The references one export takes from the server. They are released
// together when the step ends, succeeded or not.
struct References {
    Variant workbooks;
    Variant firstSheet;
    Variant sheetAgain;
    Variant usedRange;
    Variant cleanupWorkbooks;
};

Variant ObjectResult(Variant result, const char* member) {
    if (result.kind() != Variant::Kind::Object) {
        throw DispatchError(std::string("电子表格服务的 ") + member + " 没有返回对象");
    }
    return result;
}

void Export(const Variant& application, References& refs, WorkState& state, RunView& view) {
    view.RepaintNow();
    view.SetBusyCursor(true);

    refs.workbooks =
        ObjectResult(Call(application, "WorkBooks", CallKind::MethodOrPropertyGet), "WorkBooks");
    Call(refs.workbooks, "Open", CallKind::Method, {Variant(state.currentFile)});

    refs.firstSheet = ObjectResult(
        Call(application, "WorkSheets", CallKind::PropertyGet, {Variant(1)}), "WorkSheets");
    Call(refs.firstSheet, "Activate", CallKind::Method);

    refs.sheetAgain = ObjectResult(
        Call(application, "WorkSheets", CallKind::PropertyGet, {Variant(1)}), "WorkSheets");
    refs.usedRange = ObjectResult(Call(refs.sheetAgain, "UsedRange", CallKind::MethodOrPropertyGet),
                                  "UsedRange");
    Call(refs.usedRange, "copy", CallKind::Method);

    PrivateClipboard& clipboard = PrivateClipboard::Instance();
    clipboard.PasteInto(state.workbookText);
    clipboard.Empty();
    view.SetPanel(Panel::ItemCount, std::to_string(CountTextLines(state.workbookText)));

    DeliverResult(state, view, nullptr, state.workbookText,
                  FileIdentity::OfPath(state.currentFile));
    // Its memory too: a worker's state outlives the file, and clear() would
    // keep the largest text it ever held.
    std::string().swap(state.workbookText);
}

void CleanUp(Variant& application, References& refs) {
    refs.cleanupWorkbooks =
        ObjectResult(Call(application, "WorkBooks", CallKind::MethodOrPropertyGet), "WorkBooks");
    Call(refs.cleanupWorkbooks, "Close", CallKind::Method);
    Call(application, "Quit", CallKind::Method);
    application = Variant();
}

}  // namespace

void ExtractWorkbook(WorkState& state, RunView& view) {
    ExtractWorkbookAs(SheetTextForm::CodePage936, state, view);
}

void ExtractWorkbookAs(SheetTextForm form, WorkState& state, RunView& view) {
    const SheetTextFormScope textForm(form);
    // The file's share of the text budget, given back when the step ends.
    TextBudget::Lease budget(TextBudget::Process());
    const TextBudgetScope budgetScope(budget);
    const InputOriginScope origin(state.inputOrigin);
    Variant application;  // SpreadsheetApp
    try {
        application = Variant(CreateObject(kSpreadsheetProgId));
    } catch (...) {
        view.ShowMessage(texts::kInstallSpreadsheet);
        // Not silent: the file's line names why it was not exported.
        throw DispatchError(texts::kSpreadsheetUnavailable);
    }

    References refs;
    std::exception_ptr failure;
    try {
        Export(application, refs, state, view);
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        CleanUp(application, refs);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) view.SetBusyCursor(false);

    // A clean-up cut short would otherwise keep a dead instance alive until the next file.
    application = Variant();
    refs = References();
    std::string().swap(state.workbookText);
    if (failure) std::rethrow_exception(failure);
}

}  // namespace lanxi::workbook
