// An OpenDocument spreadsheet (.ods): its tables are its worksheets, read
// from content.xml as it streams by, never held whole: one thread inflates
// the part while another reads its XML (SheetDataScanner, which leaves to
// expat whatever it does not read itself) and lays out the cells.
//
// Counting the tables reads the whole of content.xml, so the count is taken
// with the first table's text in one pass, which the first sheet's text
// then returns. A fault in that pass (broken XML, a limit) fails that
// sheet, not the count: the tables before the fault stay countable and the
// fault is reported by the sheet it stands in or before.
//
// A package of another kind of document (text, presentation) and one whose
// content is encrypted are refused with their reasons when opened.
#pragma once

#include <exception>
#include <optional>
#include <string>

#include "workbook/sheet/WorkbookFile.h"
#include "workbook/xlsx/ZipPackage.h"

namespace lanxi::workbook {

class OdsStyles;

class OdsWorkbook : public WorkbookFile {
public:
    // Throws WorkbookError.
    explicit OdsWorkbook(ZipPackage package);

    std::size_t WorksheetCount() const override;

private:
    std::string SheetText(std::size_t index) override;
    // Reads content.xml for table `index`; stops at its end unless
    // `countAll`. Returns the tables begun.
    std::size_t Read(std::size_t index, bool countAll, std::string& text,
                     std::exception_ptr& error) const;
    OdsStyles CommonStyles() const;

    ZipPackage package_;
    mutable std::optional<std::size_t> count_;
    // The first table's text (or why it failed), kept by the counting pass.
    mutable std::optional<std::string> firstText_;
    mutable std::exception_ptr firstError_;
};

// Whether the package is an OpenDocument one: it names its media type, or
// holds content.xml and no [Content_Types].xml.
bool IsOpenDocumentPackage(const ZipPackage& package);

}  // namespace lanxi::workbook
