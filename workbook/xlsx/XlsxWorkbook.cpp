/*
 * Opens an .xlsx package and turns a chosen worksheet into text. The constructor finds the main
 * part through the package's root relationships (or by known paths) and rejects binary and
 * non-workbook packages. It then parses the workbook part with WorkbookPartHandler to learn the
 * date system and each sheet's relationship id in order. SheetText loads shared strings and the
 * styles' number formats once, through StylesHandler. It then streams the sheet's XML through
 * SheetDataScanner into XlsxSheetReader, whose batches cross a CellPipeline to XlsxCellDisplay,
 * which writes into a UsedRangeText.
 */
#include "XlsxWorkbook.h"

#include "PartChunkPipe.h"
#include "Relationships.h"
#include "SharedStringsPart.h"
#include "SheetDataScanner.h"
#include "XlsxCellDisplay.h"
#include "XlsxSheetReader.h"
#include "XmlNamespaces.h"
#include "XmlStream.h"
#include "workbook/sheet/Limits.h"
#include "workbook/sheet/UsedRangeText.h"

namespace lanxi::workbook {

namespace {

// The size check keeps substr from starting before the text, so a text shorter than the suffix is
// simply false.
bool EndsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// Collects from the workbook part its first element's name, the date1904 flag of a main-namespace
// workbookPr, and each sheet's id in document order.
class WorkbookPartHandler : public XmlHandler {
public:
    // Enter runs for every element before UriOf, so a workbookPr that declares its own prefix
    // binding is resolved; the matching Leave is in EndElement, which depends on this pairing.
    void StartQualifiedElement(const char* qualified, const char** attributes) override {
        namespaces_.Enter(attributes);
        // Extensions bring elements of the same name: Excel 2013 and later
        // write <x15:workbookPr chartTrackingRefBase="1"/>, which says
        // nothing of the date system.
        const std::string_view name = LocalName(qualified);
        if (name == "workbookPr" && IsSpreadsheetMainNamespace(namespaces_.UriOf(qualified))) {
            // A missing or other value reads as false; a later main-namespace workbookPr would
            // override an earlier one.
            date1904 = IsTrue(FindAttribute(attributes, "date1904"));
        }
        StartElement(name, attributes);
    }
    void StartElement(std::string_view name, const char** attributes) override {
        // Only the first element sets root, and by local name, so <x:workbook> gives "workbook".
        if (root.empty()) root = name;
        if (name == "sheet") {
            // FindAttribute matches by local name, so r:id is found; a missing id is kept as an
            // empty string so the entry still holds its place in the order.
            const char* id = FindAttribute(attributes, "id");
            sheetIds.emplace_back(id == nullptr ? "" : id);
        }
    }
    void EndElement(std::string_view) override { namespaces_.Leave(); }

    std::string root;  // the part's first element
    bool date1904 = false;
    std::vector<std::string> sheetIds;

private:
    XmlNamespaces namespaces_;
};

// A package whose main part is another Office file's: a document or a
// presentation has no worksheets, and saying so would hide what it is.
[[noreturn]] void ThrowNotAWorkbook(std::string_view root, const std::string& part) {
    // The default reason names the main part; a root of "document" or "presentation" replaces it
    // with a more specific one.
    std::string what = "其主部件（" + part + "）不是工作簿";
    if (root == "document") what = "这是 Word 文档";
    if (root == "presentation") what = "这是 PowerPoint 演示文稿";
    throw WorkbookError("不是 Excel 工作簿：" + what);
}

// Each numFmt that has both an id and a code defines a format, and each xf inside cellXfs adds one
// style in order, so a cell's s index counts those xf elements; xf elements elsewhere are skipped
// by inCellXfs_.
class StylesHandler : public XmlHandler {
public:
    explicit StylesHandler(StyleFormats& styles) : styles_(styles) {}

    void StartElement(std::string_view name, const char** attributes) override {
        if (name == "numFmt") {
            const char* id = FindAttribute(attributes, "numFmtId");
            const char* code = FindAttribute(attributes, "formatCode");
            if (id != nullptr && code != nullptr) styles_.DefineFormat(Number(id), code);
        } else if (name == "cellXfs") {
            inCellXfs_ = true;
        } else if (name == "xf" && inCellXfs_) {
            const char* id = FindAttribute(attributes, "numFmtId");
            // An xf without numFmtId still adds a style, with format 0, keeping style indices
            // aligned with xf order.
            styles_.AddStyle(id == nullptr ? 0 : Number(id));
        }
    }
    void EndElement(std::string_view name) override {
        if (name == "cellXfs") inCellXfs_ = false;
    }

private:
    // Reads leading digits and stops at the first other character, so "" gives 0; the loop stops
    // once the value passes UINT32_MAX and the result is clamped, e.g. "9999999999" gives
    // 4294967295.
    static std::uint32_t Number(const char* text) {
        std::uint64_t value = 0;
        for (; *text >= '0' && *text <= '9' && value <= UINT32_MAX; ++text) {
            value = value * 10 + static_cast<std::uint64_t>(*text - '0');
        }
        return value > UINT32_MAX ? UINT32_MAX : static_cast<std::uint32_t>(value);
    }

    StyleFormats& styles_;
    bool inCellXfs_ = false;
};

// The officeDocument relationship wins over the usual paths, so the result may end in .bin;
// content.xml without either is reported as an OpenDocument spreadsheet.
std::string FindWorkbookPart(const ZipPackage& package) {
    const Relationships root = Relationships::Read(package, "");
    if (const Relationship* office = root.FindByType("officeDocument")) return office->target;
    if (package.Has("xl/workbook.xml")) return "xl/workbook.xml";
    if (package.Has("xl/workbook.bin")) return "xl/workbook.bin";
    if (package.Has("content.xml")) {
        throw WorkbookError("不支持 OpenDocument 表格（.ods），请另存为 .xlsx");
    }
    throw WorkbookError("压缩包中没有工作簿，不是 Excel 文件");
}

}  // namespace

// The .bin check comes before the .xml check so that a binary workbook gets its own reason;
// sheets, shared strings and styles wait for SheetText.
XlsxWorkbook::XlsxWorkbook(ZipPackage package) : package_(std::move(package)) {
    const std::string workbookPart = FindWorkbookPart(package_);
    if (EndsWith(workbookPart, ".bin")) {
        throw WorkbookError("不支持 Excel 二进制工作簿（.xlsb），请另存为 .xlsx");
    }
    if (!EndsWith(workbookPart, ".xml")) throw WorkbookError("压缩包中没有工作簿，不是 Excel 文件");
    WorkbookPartHandler handler;
    ParseXml(package_.Read(workbookPart, kSmallPartLimit, "工作簿部件"), handler, "工作簿部件");
    if (handler.root != "workbook") ThrowNotAWorkbook(handler.root, workbookPart);
    date1904_ = handler.date1904;

    const Relationships relationships = Relationships::Read(package_, workbookPart);
    // AddSheet is handed every id in workbook order, empty ones included.
    for (const std::string& id : handler.sheetIds) parts_.AddSheet(relationships, id);
    parts_.FindSharedParts(relationships);
}

std::string XlsxWorkbook::SheetText(std::size_t index) {
    if (index >= parts_.worksheets.size()) {
        throw WorkbookError("工作簿中没有第 " + std::to_string(index + 1) + " 个工作表");
    }
    const WorkbookParts::Worksheet& sheet = parts_.worksheets[index];
    if (!sheet.broken.empty()) throw WorkbookError(sheet.broken);
    // Read at the first call only and kept for later sheets; without the part, or when its entry
    // is missing from the package, the table stays empty.
    if (!strings_) {
        strings_ = parts_.sharedStrings.empty() || !package_.Has(parts_.sharedStrings)
                       ? SharedStrings()
                       : ReadSharedStrings(package_, parts_.sharedStrings);
    }
    // The same for styles: without a styles part, StyleFormats stays empty.
    if (!styles_) {
        StyleFormats styles;
        if (!parts_.styles.empty() && package_.Has(parts_.styles)) {
            StylesHandler handler(styles);
            ParseXml(package_.Read(parts_.styles, kStylesPartLimit, "样式部件"), handler,
                     "样式部件");
        }
        styles_ = std::move(styles);
    }
    workbook::UsedRangeText text;
    // A sheet's text is commonly under half its XML.
    text.ReserveText(package_.ClaimedSize(sheet.part) / 2);
    XlsxCellDisplay display(*strings_, *styles_, date1904_, text);
    CellPipeline cells([&display](const XlsxCellBatch& batch) { display.Show(batch); });
    XlsxSheetReader reader(cells);
    SheetDataScanner stream(reader, "工作表");
    // Three threads: this one inflates, one parses, one shows the cells. A
    // cell's fault comes before a fault in the XML after it.
    try {
        StreamPartThrough(package_, sheet.part, kSheetPartLimit, "工作表", stream);
    } catch (...) {
        // Finish runs on failure too, before rethrowing, so the showing thread is done with
        // display, text and reader before they leave scope.
        reader.Finish();
        throw;
    }
    reader.Finish();
    // The text is complete only after Finish has waited for every batch.
    return text.Finish();
}

}  // namespace lanxi::workbook
