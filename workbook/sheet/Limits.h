// Bounds on the work one workbook may cause. A file that would pass one of
// them fails with a WorkbookError naming the limit, in bounded time, memory
// and disk, whatever its parts claim about their own sizes.
#pragma once

#include <cstdint>

namespace lanxi::workbook {

inline constexpr std::uint64_t kMiB = 1024 * 1024;

// Inflated size of one worksheet part of an .xlsx (counted while inflating).
inline constexpr std::uint64_t kSheetPartLimit = 1024 * kMiB;
// Inflated size of the shared-string table part.
inline constexpr std::uint64_t kSharedStringsPartLimit = 512 * kMiB;
// What a shared-string table holds in memory: its texts, and 4 bytes an item.
inline constexpr std::uint64_t kSharedStringsLimit = 512 * kMiB;
// Inflated size of the styles part.
inline constexpr std::uint64_t kStylesPartLimit = 64 * kMiB;
// Inflated size of the workbook part and of the relationship parts.
inline constexpr std::uint64_t kSmallPartLimit = 16 * kMiB;

// Elements open at once in any XML part. A real sheet nests a handful deep
// (worksheet, sheetData, row, c, is, r, t); the parser's memory grows with
// every open element, so a few kilobytes of "<a><a><a>..." would otherwise
// cost gigabytes.
inline constexpr std::uint32_t kXmlDepthLimit = 256;
// One piece of markup in any XML part, from its '<' to its '>' (a tag, a
// comment, a processing instruction). A real sheet's tags are a few hundred
// bytes; a parser holds a tag whole until it ends, so without a bound a tag
// of gigabytes costs as much memory, and time to read again as it grows.
inline constexpr std::uint64_t kXmlTagLimit = 1 * kMiB;

// The workbook stream of an .xls, which is read whole.
inline constexpr std::uint64_t kXlsStreamLimit = 512 * kMiB;
// The encrypted package of an .xlsx with an open password, which is read and
// decrypted whole, and its EncryptionInfo stream.
inline constexpr std::uint64_t kEncryptedPackageLimit = 512 * kMiB;
inline constexpr std::uint64_t kEncryptionInfoLimit = 1 * kMiB;

// A workbook read from a stream (standard input, a pipe), copied whole into
// an unnamed temporary file first: well above what the limits on its parts
// let through compressed.
inline constexpr std::uint64_t kSpooledWorkbookLimit = 2048 * kMiB;

// The text of one sheet's used range, tabs and line ends included: a used
// range whose text would pass it fails before any of it is written out.
inline constexpr std::uint64_t kSheetTextLimit = 1024 * kMiB;
// Cells with a value in one sheet (each costs 8 bytes beside its text).
inline constexpr std::uint64_t kSheetCellLimit = 64 * kMiB;

// The largest sheet a workbook can hold: 1,048,576 rows, 16,384 columns (XFD).
inline constexpr std::uint32_t kMaxRows = 1048576;
inline constexpr std::uint32_t kMaxColumns = 16384;

}  // namespace lanxi::workbook
