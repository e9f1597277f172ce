// An .xls workbook (BIFF8, Excel 97 to 2003, and BIFF5, Excel 5.0/95), read
// from the "Workbook" (or "Book") stream of its compound file. Our own record
// reader, not libfreexl: a cell must show its number format, a formula its
// cached result and a boolean TRUE/FALSE, which libfreexl does not give.
//
// The stream is read whole (it is bounded by the file and by kXlsStreamLimit);
// the shared strings and formats are kept, each sheet is read on demand.
// BIFF5 text is decoded by the CODEPAGE record's code page; without one, by
// that of the first font with a character set other than ANSI (a Cyrillic
// font: cp1251), else as cp1252. A stream
// encrypted with the default password is decrypted (EncryptedStream.h);
// one with another password is refused.
//
// Records other writers get wrong are read as far as they go, as the
// spreadsheet does: the shared-string table ends where its records end
// (whatever count it declares) and cells naming a string of a table that
// declares none are blank, a format code that runs past its record is
// General, and FORMULA is also read under its BIFF3 and BIFF4 ids. In a
// sheet, a cell record cut short is left out, a sheet without its BOF
// starts at its first record, and one cut off by the stream's end (without
// its EOF, or in a record) is what was read of it.
//
// Formatting without a value widens the used range (UsedRangeText): BLANK
// and MULBLANK cells, and rows whose ROW record gives them a format of their
// own, when their format is not the default cell format (XF 15).
#pragma once

#include <string>
#include <vector>

#include "CompoundFile.h"
#include "workbook/sheet/SharedStrings.h"
#include "workbook/sheet/StyleFormats.h"
#include "workbook/sheet/WorkbookFile.h"

namespace lanxi::workbook {

class BiffCursor;
class UsedRangeText;

class XlsWorkbook : public WorkbookFile {
public:
    // Reads the workbook globals. Throws WorkbookError (an open password,
    // BIFF4 or older, broken records).
    explicit XlsWorkbook(const CompoundFile& file);

    std::size_t WorksheetCount() const override { return sheetOffsets_.size(); }

private:
    std::string SheetText(std::size_t index) override;
    void ReadGlobals();
    void ReadSst(BiffCursor& cursor);
    void ReadFormat(BiffCursor& cursor);
    // A string as stored in a record: BIFF8 Unicode with a length of
    // `lengthBytes` bytes, or BIFF5 code-page bytes; as UTF-8.
    std::string ReadString(BiffCursor& cursor, int lengthBytes);
    std::string FromCodePage(const std::string& bytes) const;
    void ReadFont(BiffCursor& cursor);

    std::string stream_;
    bool biff8_ = true;
    bool date1904_ = false;
    std::uint16_t codePage_ = 1252;
    bool codePageRecord_ = false;
    bool emptySst_ = false;  // an SST declaring no strings
    std::vector<std::size_t> sheetOffsets_;
    SharedStrings strings_;
    StyleFormats styles_;
};

}  // namespace lanxi::workbook
