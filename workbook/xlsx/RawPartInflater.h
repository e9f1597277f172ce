// Inflates a zip entry's deflate stream with ISA-L (isal_inflate), about
// three times as fast as zlib on worksheet XML, for the parts libzip hands
// over raw (ZIP_FL_COMPRESSED): plain deflate, not encrypted.
//
// The inflated bytes go to the sink in chunks of at most 256 KiB, and are
// checked as libzip checks them: the stream must end, and its size and
// CRC-32 must be those the archive's directory gives. Damage, a truncated
// stream included, throws WorkbookError("<what>解压失败（文件已损坏或不完整）")
// after the bytes before it were handed on; more than `limit` bytes throw
// before the chunk that passes it is handed on.
#pragma once

#include <cstdint>
#include <string>

#include "ZipPackage.h"

struct zip_file;

namespace lanxi::workbook {

struct RawPartFacts {
    std::uint64_t size;  // inflated
    std::uint32_t crc;
};

void InflateRawPart(zip_file* compressed, const RawPartFacts& facts, std::uint64_t limit,
                    const std::string& what, PartSink& sink);

}  // namespace lanxi::workbook
