// The records of an .xlsb part (BIFF12): a type of one or two bytes and a
// size of one to four bytes, both written 7 bits a byte with the high bit
// saying another byte follows, then the record's data.
//
// Biff12Cursor reads one record's fields; reading past the record's end is
// a WorkbookError (kIncompleteRecord), never a read out of bounds, and a
// string's length is checked against the bytes left before anything is
// allocated for it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace lanxi::workbook {

namespace brt {
inline constexpr std::uint32_t kRowHeader = 0;
inline constexpr std::uint32_t kCellBlank = 1;
inline constexpr std::uint32_t kCellRk = 2;
inline constexpr std::uint32_t kCellError = 3;
inline constexpr std::uint32_t kCellBool = 4;
inline constexpr std::uint32_t kCellReal = 5;
inline constexpr std::uint32_t kCellSt = 6;
inline constexpr std::uint32_t kCellIsst = 7;
inline constexpr std::uint32_t kFmlaString = 8;
inline constexpr std::uint32_t kFmlaNum = 9;
inline constexpr std::uint32_t kFmlaBool = 10;
inline constexpr std::uint32_t kFmlaError = 11;
// The short forms of kCellBlank to kCellIsst: no column, the cell is the
// one after the previous cell of the row.
inline constexpr std::uint32_t kShortBlank = 12;
inline constexpr std::uint32_t kShortIsst = 18;
inline constexpr std::uint32_t kSstItem = 19;
inline constexpr std::uint32_t kFont = 43;
inline constexpr std::uint32_t kFmt = 44;
inline constexpr std::uint32_t kXf = 47;
inline constexpr std::uint32_t kCellRString = 62;
inline constexpr std::uint32_t kWbProp = 153;
inline constexpr std::uint32_t kBundleSh = 156;
inline constexpr std::uint32_t kBeginCellXfs = 617;
inline constexpr std::uint32_t kEndCellXfs = 618;
}  // namespace brt

struct Biff12Header {
    std::uint32_t type = 0;
    std::uint32_t size = 0;
    std::size_t length = 0;  // bytes of the header itself
};

enum class HeaderRead { Complete, NeedMore, Invalid };

// Reads a record header from the `size` bytes at `bytes`.
HeaderRead ReadBiff12Header(const unsigned char* bytes, std::size_t size, Biff12Header& header);

// The records of a part held whole.
class Biff12Records {
public:
    explicit Biff12Records(std::string_view part) : part_(part) {}
    // False at the part's end; a record cut short or a broken header throws.
    bool Next(std::uint32_t& type, std::string_view& data);

private:
    std::string_view part_;
    std::size_t at_ = 0;
};

class Biff12Cursor {
public:
    explicit Biff12Cursor(std::string_view data) : data_(data) {}

    std::uint8_t U8();
    std::uint16_t U16();
    std::uint32_t U32();
    double F64();
    void Skip(std::size_t count);
    // XLWideString: a 32-bit count of UTF-16 units, then the units; as UTF-8.
    void WideString(std::string& out);

private:
    const unsigned char* Take(std::size_t count);

    std::string_view data_;
    std::size_t at_ = 0;
};

}  // namespace lanxi::workbook
