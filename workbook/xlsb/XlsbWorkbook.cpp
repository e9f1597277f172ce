/*
 * Opens an .xlsb package and gives the text of its worksheets. The constructor finds the workbook
 * part through the root relationships and reads its records once, for the date system and the
 * ordered sheet list. Shared strings and styles are read the first time SheetText runs, and kept
 * for later sheets. The workbook and styles parts are read whole and walked with Biff12Records,
 * while the shared strings and each sheet are streamed in chunks through a Biff12RecordStream.
 */
#include "XlsbWorkbook.h"

#include "Biff12Record.h"
#include "Biff12RecordStream.h"
#include "XlsbSheetReader.h"
#include "workbook/sheet/Limits.h"
#include "workbook/sheet/UsedRangeText.h"
#include "workbook/xlsx/PartChunkPipe.h"
#include "workbook/xlsx/Relationships.h"

namespace lanxi::workbook {

namespace {

// The largest record kept whole: a cell's text is at most 32,767
// characters, a formula a few kilobytes.
constexpr std::uint32_t kRecordLimit = 4 * 1024 * 1024;
// BrtWbProp: the workbook uses the 1904 date system.
constexpr std::uint32_t kDate1904 = 0x01;
// Used only when the root relationships name no office document.
constexpr const char* kDefaultWorkbookPart = "xl/workbook.bin";

bool EndsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// The office document's target when the root relationships have one. Otherwise the default binary
// part, but only when no workbook.xml sits beside it, so an .xlsx without relationships is not
// taken for binary. An empty string when neither holds.
std::string WorkbookPart(const ZipPackage& package) {
    const Relationships root = Relationships::Read(package, "");
    if (const Relationship* office = root.FindByType("officeDocument")) return office->target;
    return package.Has(kDefaultWorkbookPart) && !package.Has("xl/workbook.xml")
               ? kDefaultWorkbookPart
               : "";
}

// Hands inflated bytes to a record stream on the same thread.
class RecordSink : public PartSink {
public:
    explicit RecordSink(Biff12RecordStream& stream) : stream_(stream) {}
    // The buffer only grows and is reused for every chunk; Filled feeds the stream just the bytes
    // actually written.
    char* Space(std::size_t size) override {
        if (buffer_.size() < size) buffer_.resize(size);
        return buffer_.data();
    }
    void Filled(std::size_t size) override { stream_.Feed(buffer_.data(), size); }

private:
    Biff12RecordStream& stream_;
    std::string buffer_;
};

class SharedStringsHandler : public Biff12RecordHandler {
public:
    explicit SharedStringsHandler(SharedStrings& strings) : strings_(strings) {}
    bool Wants(std::uint32_t type) const override { return type == brt::kSstItem; }
    // Each item appends one string, so a string's index is its position among the part's items.
    void Record(std::uint32_t, std::string_view data) override {
        Biff12Cursor cursor(data);
        cursor.U8();  // rich text and phonetic flags: neither is shown
        cursor.WideString(text_);
        strings_.Append(text_);
    }

private:
    SharedStrings& strings_;
    std::string text_;
};

}  // namespace

// Decided by the main part's suffix alone; a package with no workbook part gives an empty name and
// so false.
bool XlsbWorkbook::Holds(const ZipPackage& package) {
    return EndsWith(WorkbookPart(package), ".bin");
}

XlsbWorkbook::XlsbWorkbook(ZipPackage package) : package_(std::move(package)) {
    const std::string workbookPart = WorkbookPart(package_);
    if (workbookPart.empty()) throw WorkbookError("压缩包中没有工作簿，不是 Excel 文件");
    const std::string records = package_.Read(workbookPart, kSmallPartLimit, "工作簿部件");
    const Relationships relationships = Relationships::Read(package_, workbookPart);
    Biff12Records reader(records);
    std::uint32_t type = 0;
    std::string_view data;
    std::string id;
    // Sheets are added as their records come, so the worksheet order is the workbook part's
    // sheet-list order.
    while (reader.Next(type, data)) {
        Biff12Cursor cursor(data);
        if (type == brt::kWbProp) {
            date1904_ = (cursor.U32() & kDate1904) != 0;
        } else if (type == brt::kBundleSh) {
            cursor.U32();  // visibility
            cursor.U32();  // tab id
            cursor.WideString(id);
            parts_.AddSheet(relationships, id);
        }
    }
    // Runs after the whole sheet list is read, against the same workbook relationships.
    parts_.FindSharedParts(relationships);
}

void XlsbWorkbook::ReadSharedStrings() {
    SharedStrings strings;
    // A missing or unnamed shared-strings part leaves an empty table, which is still stored, so it
    // is not looked for again.
    if (!parts_.sharedStrings.empty() && package_.Has(parts_.sharedStrings)) {
        SharedStringsHandler handler(strings);
        Biff12RecordStream stream(handler, kRecordLimit);
        RecordSink sink(stream);
        package_.Stream(parts_.sharedStrings, kSharedStringsPartLimit, "共享字符串表", sink);
        // After the last chunk: throws when the part ended inside a record.
        stream.Finish();
    }
    strings_ = std::move(strings);
}

void XlsbWorkbook::ReadStyles() {
    StyleFormats styles;
    if (!parts_.styles.empty() && package_.Has(parts_.styles)) {
        const std::string records = package_.Read(parts_.styles, kStylesPartLimit, "样式部件");
        Biff12Records reader(records);
        std::uint32_t type = 0;
        std::string_view data;
        std::string code;
        // Xf records outside the cell-format list are ignored, so only cell formats are numbered
        // as styles, in the order AddStyle receives them.
        bool inCellXfs = false;
        while (reader.Next(type, data)) {
            Biff12Cursor cursor(data);
            if (type == brt::kFmt) {
                const std::uint16_t id = cursor.U16();
                cursor.WideString(code);
                styles.DefineFormat(id, code);
            } else if (type == brt::kBeginCellXfs) {
                inCellXfs = true;
            } else if (type == brt::kEndCellXfs) {
                inCellXfs = false;
            } else if (type == brt::kXf && inCellXfs) {
                cursor.U16();  // parent style
                // The second field is the number format's id.
                styles.AddStyle(cursor.U16());
            }
        }
    }
    styles_ = std::move(styles);
}

std::string XlsbWorkbook::SheetText(std::size_t index) {
    if (index >= parts_.worksheets.size()) {
        throw WorkbookError("工作簿中没有第 " + std::to_string(index + 1) + " 个工作表");
    }
    const WorkbookParts::Worksheet& sheet = parts_.worksheets[index];
    if (!sheet.broken.empty()) throw WorkbookError(sheet.broken);
    // Read at most once per workbook, at the first sheet asked for.
    if (!strings_) ReadSharedStrings();
    if (!styles_) ReadStyles();

    workbook::UsedRangeText text;
    // A sheet's text is commonly under its records' size.
    text.ReserveText(package_.ClaimedSize(sheet.part) / 2);
    XlsbSheetReader reader(*strings_, *styles_, date1904_, text);
    Biff12RecordStream stream(reader, kRecordLimit);
    StreamPartThrough(package_, sheet.part, kSheetPartLimit, "工作表", stream);
    return text.Finish();
}

}  // namespace lanxi::workbook
