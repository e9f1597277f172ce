// Writes .xls files by hand for reader tests: BIFF records as the test lists
// them, in a compound file written by libgsf.
#pragma once

#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-utils.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "LittleEndian.h"

namespace lanxi::testing::biff {

using bytes::F64;
using bytes::U16;
using bytes::U32;
using bytes::U8;

inline std::string Record(std::uint16_t type, const std::string& data) {
    return U16(type) + U16(static_cast<std::uint16_t>(data.size())) + data;
}
// BIFF8 string with a 16-bit length, Latin-1 characters stored one byte each.
inline std::string Narrow(const std::string& latin1) {
    return U16(static_cast<std::uint16_t>(latin1.size())) + U8(0) + latin1;
}
// BIFF8 string with a 16-bit length, UTF-16 characters.
inline std::string Wide(const std::u16string& text) {
    std::string out = U16(static_cast<std::uint16_t>(text.size())) + U8(1);
    for (char16_t c : text) out += U16(static_cast<std::uint16_t>(c));
    return out;
}
inline std::string Cell(std::uint16_t row, std::uint16_t column, std::uint16_t style) {
    return U16(row) + U16(column) + U16(style);
}
inline std::string Bof(std::uint16_t version, std::uint16_t substream) {
    return Record(0x0809, U16(version) + U16(substream) + std::string(12, '\0'));
}

struct Sheet {
    std::uint8_t type = 0;  // 0 worksheet, 2 chart
    std::string records;    // between the sheet's BOF and EOF
};

// A workbook stream: globals (BOF, `globals`, BOUNDSHEETs, EOF), then sheets.
inline std::string WorkbookStream(const std::string& globals, const std::vector<Sheet>& sheets,
                                  std::uint16_t version = 0x0600) {
    auto boundSheet = [&](std::uint32_t offset, std::uint8_t type) {
        std::string name = version == 0x0600 ? U8(1) + U8(0) + "S" : U8(1) + "S";
        return Record(0x0085, U32(offset) + U8(0) + U8(type) + name);
    };
    std::size_t size = Bof(version, 5).size() + globals.size() + Record(0x000A, "").size();
    for (const auto& sheet : sheets) size += boundSheet(0, sheet.type).size();
    std::string stream = Bof(version, 5) + globals;
    std::string bodies;
    for (const auto& sheet : sheets) {
        stream += boundSheet(static_cast<std::uint32_t>(size + bodies.size()), sheet.type);
        bodies += Bof(version, sheet.type == 0 ? 0x10 : 0x20) + sheet.records + Record(0x000A, "");
    }
    return stream + Record(0x000A, "") + bodies;
}

// A compound file holding the given streams.
inline std::string CompoundFile(const std::vector<std::pair<std::string, std::string>>& streams) {
    gsf_init();
    GsfOutput* memory = gsf_output_memory_new();
    GsfOutfile* file = gsf_outfile_msole_new(memory);
    for (const auto& [name, bytes] : streams) {
        GsfOutput* child = gsf_outfile_new_child(file, name.c_str(), FALSE);
        gsf_output_write(child, bytes.size(), reinterpret_cast<const guint8*>(bytes.data()));
        gsf_output_close(child);
        g_object_unref(child);
    }
    gsf_output_close(GSF_OUTPUT(file));
    g_object_unref(file);
    const auto* data = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(memory));
    std::string bytes(reinterpret_cast<const char*>(data),
                      static_cast<std::size_t>(gsf_output_size(memory)));
    g_object_unref(memory);
    return bytes;
}

inline std::string Xls(const std::string& stream) {
    return CompoundFile({{"Workbook", stream}});
}

}  // namespace lanxi::testing::biff
