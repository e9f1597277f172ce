#include "OdsWorkbook.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "OdfKind.h"
#include "OdsContentHandler.h"
#include "OdsStyles.h"
#include "workbook/crypto/DefaultPassword.h"
#include "workbook/sheet/Limits.h"
#include "workbook/sheet/UsedRangeText.h"
#include "workbook/xlsx/PartChunkPipe.h"
#include "workbook/xlsx/SheetDataScanner.h"
#include "workbook/xlsx/XmlStream.h"

namespace lanxi::workbook {

namespace {

constexpr std::string_view kMediaTypePrefix = "application/vnd.oasis.opendocument.";
constexpr const char* kContentPart = "content.xml";
constexpr const char* kContentWhat = "内容部件";

std::string MediaType(const ZipPackage& package) {
    if (!package.Has("mimetype")) return {};
    std::string type = package.Read("mimetype", kSmallPartLimit, "媒体类型部件");
    while (!type.empty() && (type.back() == '\n' || type.back() == '\r' || type.back() == ' ')) {
        type.pop_back();
    }
    return type;
}

// Whether the manifest says a part is encrypted: its parts are then
// ciphertext, refused for what they are rather than as broken XML.
class ManifestHandler : public XmlHandler {
public:
    void StartElement(std::string_view name, const char**) override {
        if (name == "encryption-data") encrypted = true;
    }
    void EndElement(std::string_view) override {}
    bool encrypted = false;
};

}  // namespace

bool IsOpenDocumentPackage(const ZipPackage& package) {
    if (MediaType(package).starts_with(kMediaTypePrefix)) return true;
    return package.Has(kContentPart) && !package.Has("[Content_Types].xml");
}

OdsWorkbook::OdsWorkbook(ZipPackage package) : package_(std::move(package)) {
    const std::string type = MediaType(package_);
    if (type.starts_with(kMediaTypePrefix)) {
        const std::string_view kind = std::string_view(type).substr(kMediaTypePrefix.size());
        if (!kind.starts_with("spreadsheet")) throw WorkbookError(NotASpreadsheetReason(kind));
    }
    if (package_.Has("META-INF/manifest.xml")) {
        ManifestHandler manifest;
        ParseXml(package_.Read("META-INF/manifest.xml", kSmallPartLimit, "清单部件"), manifest,
                 "清单部件");
        if (manifest.encrypted) throw WorkbookError(crypto::kPasswordReason);
    }
    if (!package_.Has(kContentPart)) {
        throw WorkbookError(std::string("工作簿缺少") + kContentWhat + "（" + kContentPart + "）");
    }
}

OdsStyles OdsWorkbook::CommonStyles() const {
    OdsStyles styles;
    if (package_.Has("styles.xml")) {
        OdsContentHandler handler(styles, SIZE_MAX, nullptr, false);
        ParseXml(package_.Read("styles.xml", kStylesPartLimit, "样式部件"), handler, "样式部件");
    }
    return styles;
}

std::size_t OdsWorkbook::Read(std::size_t index, bool countAll, std::string& text,
                              std::exception_ptr& error) const {
    OdsStyles styles = CommonStyles();
    workbook::UsedRangeText out;
    OdsContentHandler handler(styles, index, &out, !countAll);
    // Two threads: this one inflates, one parses and lays out the cells.
    std::exception_ptr inflateError;
    std::exception_ptr parseError;
    {
        SheetDataScanner stream(handler, kContentWhat);
        PartChunkPipe chunks(stream);
        try {
            package_.Stream(kContentPart, kSheetPartLimit, kContentWhat, chunks);
        } catch (...) {
            inflateError = std::current_exception();
        }
        try {
            chunks.Finish();
            if (!inflateError) stream.Finish();
        } catch (...) {
            parseError = std::current_exception();
        }
    }
    // A stop at the wanted table's end reaches the inflating thread too.
    if (!handler.wantedRead()) {
        error = parseError ? parseError : inflateError;
        if (!error && !handler.spreadsheet()) {
            error = std::make_exception_ptr(WorkbookError("内容部件中没有表格，不是 Excel 工作簿"));
        }
    }
    if (handler.wantedRead()) text = out.Finish();
    return handler.tables();
}

std::size_t OdsWorkbook::WorksheetCount() const {
    if (!count_) {
        std::string text;
        std::exception_ptr error;
        const std::size_t tables = Read(0, true, text, error);
        if (error) {
            // The fault stands in the first table or before it.
            firstError_ = error;
            count_ = std::max<std::size_t>(tables, 1);
        } else {
            if (!text.empty()) firstText_ = std::move(text);
            count_ = tables;
        }
    }
    return *count_;
}

std::string OdsWorkbook::SheetText(std::size_t index) {
    if (index == 0 && firstError_) std::rethrow_exception(std::exchange(firstError_, nullptr));
    if (index == 0 && firstText_) {
        std::string text = std::move(*firstText_);
        firstText_.reset();
        return text;
    }
    std::string text;
    std::exception_ptr error;
    Read(index, false, text, error);
    if (error) std::rethrow_exception(error);
    if (text.empty()) {
        throw WorkbookError("工作簿中没有第 " + std::to_string(index + 1) + " 个工作表");
    }
    return text;
}

}  // namespace lanxi::workbook
