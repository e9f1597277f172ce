// An .xls workbook (BIFF8, Excel 97 to 2003, and BIFF5, Excel 5.0/95), read
// from the "Workbook" (or "Book") stream of its compound file, or a BIFF2 to
// BIFF4 file (Excel 2.x to 4.0), which is such a stream without a container.
// Our own record reader, not libfreexl: a cell must show its number format,
// a formula its cached result and a boolean TRUE/FALSE, which libfreexl does
// not give.
//
// The stream is read whole (it is bounded by the file and by kXlsStreamLimit);
// the shared strings and formats are kept, each sheet is read on demand.
// Text up to BIFF5 is decoded by the CODEPAGE record's code page; without
// one, in BIFF5, by that of the first font with a character set other than
// ANSI (a Cyrillic font: cp1251), else as cp1252. A BIFF5 or BIFF8 stream
// encrypted with the default password is decrypted (EncryptedStream.h);
// one with another password, and an encrypted older file, are refused.
//
// Up to BIFF4 a format's number is its place among the FORMAT records, and
// a BIFF2 cell names its number format itself, in its attributes.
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
class BiffRecordReader;
class UsedRangeText;

class XlsWorkbook : public WorkbookFile {
public:
    // Reads the workbook globals. Throws WorkbookError (an open password,
    // broken records).
    explicit XlsWorkbook(const CompoundFile& file);
    // A BIFF2 to BIFF4 file (Excel 2.x to 4.0), which is a workbook stream
    // itself: a worksheet, or a BIFF4 workbook whose worksheets follow its
    // globals, each with its own formats.
    explicit XlsWorkbook(std::string stream);

    std::size_t WorksheetCount() const override { return sheetOffsets_.size(); }

private:
    std::string SheetText(std::size_t index) override;
    void ReadGlobals();
    void ReadOldWorkbook(BiffRecordReader& reader);
    // The records of the workbook's (or an old sheet's) formatting, up to
    // its EOF; false when the stream ends first.
    bool ReadWorkbookRecords(BiffRecordReader& reader);
    // Up to BIFF4 the formats a sheet's cells use are the sheet's own.
    void ReadOldSheetFormats(std::size_t offset);
    void ReadSst(BiffCursor& cursor);
    void ReadFormat(BiffCursor& cursor, std::uint16_t type);
    // A string as stored in a record: BIFF8 Unicode with a length of
    // `lengthBytes` bytes, or BIFF5 code-page bytes; as UTF-8.
    std::string ReadString(BiffCursor& cursor, int lengthBytes);
    std::string FromCodePage(const std::string& bytes) const;
    void ReadFont(BiffCursor& cursor);

    std::string stream_;
    int version_ = 8;               // BIFF 2, 3, 4, 5 or 8
    std::uint16_t oldFormats_ = 0;  // FORMAT records read, up to BIFF4
    bool date1904_ = false;
    std::uint16_t codePage_ = 1252;
    bool codePageRecord_ = false;
    bool emptySst_ = false;  // an SST declaring no strings
    std::vector<std::size_t> sheetOffsets_;
    SharedStrings strings_;
    StyleFormats styles_;
};

}  // namespace lanxi::workbook
