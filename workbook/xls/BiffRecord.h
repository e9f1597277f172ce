// The records of a BIFF2 to BIFF8 workbook stream (.xls), and a cursor over
// one record's data that runs on into the CONTINUE records after it.
//
// Strings follow BIFF8's rules: a run of characters split by a CONTINUE picks
// up its byte width from the first byte of the continuation. Reading past a
// record's end is a WorkbookError ("broken record"), never a read out of
// bounds.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "workbook/sheet/WorkbookError.h"

namespace lanxi::workbook {

namespace biff {
// BIFF2's cell records; FORMULA keeps its id in BIFF5 and later.
inline constexpr std::uint16_t kBlank2 = 0x0001;
inline constexpr std::uint16_t kInteger2 = 0x0002;
inline constexpr std::uint16_t kNumber2 = 0x0003;
inline constexpr std::uint16_t kLabel2 = 0x0004;
inline constexpr std::uint16_t kBoolErr2 = 0x0005;
inline constexpr std::uint16_t kFormula = 0x0006;
inline constexpr std::uint16_t kString2 = 0x0007;
// The BOF records of BIFF2, BIFF3 and BIFF4; FORMAT and XF up to BIFF4.
inline constexpr std::uint16_t kBof2 = 0x0009;
inline constexpr std::uint16_t kBof3 = 0x0209;
inline constexpr std::uint16_t kBof4 = 0x0409;
inline constexpr std::uint16_t kFormat2 = 0x001E;
inline constexpr std::uint16_t kXf3 = 0x0243;
inline constexpr std::uint16_t kXf4 = 0x0443;
// The ids FORMULA had in BIFF3 and BIFF4, which some writers still use in
// later files; the fields read here are laid out the same.
inline constexpr std::uint16_t kFormulaBiff3 = 0x0206;
inline constexpr std::uint16_t kFormulaBiff4 = 0x0406;
inline constexpr std::uint16_t kEof = 0x000A;
inline constexpr std::uint16_t kDateMode = 0x0022;
inline constexpr std::uint16_t kFilePass = 0x002F;
inline constexpr std::uint16_t kContinue = 0x003C;
inline constexpr std::uint16_t kFont = 0x0031;
inline constexpr std::uint16_t kCodePage = 0x0042;
inline constexpr std::uint16_t kBoundSheet = 0x0085;
inline constexpr std::uint16_t kMulRk = 0x00BD;
inline constexpr std::uint16_t kMulBlank = 0x00BE;
inline constexpr std::uint16_t kXf = 0x00E0;
inline constexpr std::uint16_t kSst = 0x00FC;
inline constexpr std::uint16_t kLabelSst = 0x00FD;
inline constexpr std::uint16_t kRString = 0x00D6;
inline constexpr std::uint16_t kBlank = 0x0201;
inline constexpr std::uint16_t kNumber = 0x0203;
inline constexpr std::uint16_t kLabel = 0x0204;
inline constexpr std::uint16_t kBoolErr = 0x0205;
inline constexpr std::uint16_t kString = 0x0207;
inline constexpr std::uint16_t kRow = 0x0208;
inline constexpr std::uint16_t kRk = 0x027E;
inline constexpr std::uint16_t kFormat = 0x041E;
inline constexpr std::uint16_t kBof = 0x0809;
}  // namespace biff

// A record whose content ends before what its reader needs (a cell record
// cut short), or one cut by the stream's end: a WorkbookError of its own,
// for readers that go on past it.
class TruncatedRecord : public WorkbookError {
public:
    using WorkbookError::WorkbookError;
};

struct BiffRecord {
    std::uint16_t type = 0;
    // The record's data followed by that of its CONTINUE records.
    std::vector<std::string_view> segments;
};

// Walks the records of a stream from an offset.
class BiffRecordReader {
public:
    BiffRecordReader(std::string_view stream, std::size_t offset);

    // False at the end of the stream. A record cut short by the stream's end
    // throws TruncatedRecord.
    bool Next(BiffRecord& record);
    // Where the next record starts.
    std::size_t offset() const { return offset_; }

private:
    std::string_view stream_;
    std::size_t offset_;
    std::uint32_t records_ = 0;
};

class BiffCursor {
public:
    explicit BiffCursor(const BiffRecord& record) : segments_(record.segments) {}

    std::uint8_t U8();
    std::uint16_t U16();
    std::uint32_t U32();
    double F64();
    void Skip(std::uint64_t count);
    // Bytes left in the current segment.
    std::size_t LeftInSegment() const;
    // Whether the record and its continuations are read to their end.
    bool AtEnd() const;

    // BIFF8: `count` characters preceded by the option byte (and the rich-run
    // and extension sizes it announces), as UTF-8; the runs and extension
    // after the characters are skipped.
    std::string Unicode8(std::uint32_t count);
    // BIFF5: `count` bytes of code-page text, returned as they are.
    std::string Bytes(std::uint32_t count);

private:
    void NextSegmentIfDone();
    [[noreturn]] void Truncated() const;

    const std::vector<std::string_view>& segments_;
    std::size_t segment_ = 0;
    std::size_t at_ = 0;
};

// Appends UTF-16 code units as UTF-8; unpaired surrogates become U+FFFD.
void AppendUtf16(std::string& out, const std::vector<std::uint16_t>& units);

}  // namespace lanxi::workbook
