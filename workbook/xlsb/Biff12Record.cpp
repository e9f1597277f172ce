/*
 * Splits a whole .xlsb part into records and reads each record's fields. Biff12Records::Next
 * decodes each header with ReadBiff12Header and hands out the record's data as a view into the
 * part. Biff12Cursor then reads little-endian numbers and UTF-16 strings from that view. Every
 * read goes through Take, which checks the bytes left before moving on.
 */
#include "Biff12Record.h"

#include <cstring>

#include "base/TextEncoding.h"
#include "workbook/sheet/WorkbookError.h"

namespace lanxi::workbook {

namespace {

// A number of at most `maxBytes` bytes, 7 bits each, low bits first.
HeaderRead ReadVarint(const unsigned char* bytes, std::size_t size, std::size_t maxBytes,
                      std::uint32_t& value, std::size_t& used) {
    // Each byte adds its low 7 bits, 7 bits further up; for example, 0x85 0x01 gives 5 | 1 << 7 =
    // 133 with used = 2. Running out of bytes first is NeedMore. If all maxBytes bytes have the
    // high bit set, the result is Invalid.
    value = 0;
    for (std::size_t i = 0; i < maxBytes; ++i) {
        if (i == size) return HeaderRead::NeedMore;
        value |= static_cast<std::uint32_t>(bytes[i] & 0x7F) << (7 * i);
        if ((bytes[i] & 0x80) == 0) {
            used = i + 1;
            return HeaderRead::Complete;
        }
    }
    return HeaderRead::Invalid;
}

}  // namespace

HeaderRead ReadBiff12Header(const unsigned char* bytes, std::size_t size, Biff12Header& header) {
    std::size_t typeBytes = 0, sizeBytes = 0;
    // The type takes at most two bytes and the size at most four. header.length only counts once
    // both reads are Complete.
    HeaderRead read = ReadVarint(bytes, size, 2, header.type, typeBytes);
    if (read != HeaderRead::Complete) return read;
    read = ReadVarint(bytes + typeBytes, size - typeBytes, 4, header.size, sizeBytes);
    header.length = typeBytes + sizeBytes;
    return read;
}

bool Biff12Records::Next(std::uint32_t& type, std::string_view& data) {
    if (at_ == part_.size()) return false;
    Biff12Header header;
    const auto* bytes = reinterpret_cast<const unsigned char*>(part_.data()) + at_;
    const HeaderRead read = ReadBiff12Header(bytes, part_.size() - at_, header);
    // Complete means the header's bytes lay within the part, so the subtraction cannot wrap. The
    // size is checked against what follows the header.
    if (read != HeaderRead::Complete || header.size > part_.size() - at_ - header.length) {
        throw WorkbookError(kCutRecord);
    }
    type = header.type;
    data = part_.substr(at_ + header.length, header.size);
    at_ += header.length + header.size;
    return true;
}

const unsigned char* Biff12Cursor::Take(std::size_t count) {
    // The check compares against the bytes left instead of adding to at_, so a huge count cannot
    // overflow past the bounds.
    if (count > data_.size() - at_) throw WorkbookError(kIncompleteRecord);
    const auto* bytes = reinterpret_cast<const unsigned char*>(data_.data()) + at_;
    at_ += count;
    return bytes;
}

std::uint8_t Biff12Cursor::U8() {
    return *Take(1);
}

std::uint16_t Biff12Cursor::U16() {
    const unsigned char* b = Take(2);
    return static_cast<std::uint16_t>(b[0] | b[1] << 8);
}

std::uint32_t Biff12Cursor::U32() {
    const unsigned char* b = Take(4);
    return static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
           static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
}

double Biff12Cursor::F64() {
    const unsigned char* b = Take(8);
    std::uint64_t bits = 0;
    // Built from the last byte down, so the value is little-endian whatever the host's byte order.
    for (int i = 7; i >= 0; --i) bits = bits << 8 | b[i];
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void Biff12Cursor::Skip(std::size_t count) {
    Take(count);
}

void Biff12Cursor::WideString(std::string& out) {
    const std::uint32_t count = U32();
    // Divided rather than multiplied, so a count near 2^32 cannot overflow before the check.
    if (count > (data_.size() - at_) / 2) throw WorkbookError(kIncompleteRecord);
    const unsigned char* b = Take(std::size_t{count} * 2);
    out.clear();
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t unit = b[2 * i] | b[2 * i + 1] << 8;
        if (unit < 0x80) {
            out.push_back(static_cast<char>(unit));
            continue;
        }
        // A high surrogate followed by a low one becomes one code point; for example, 0xD83D
        // 0xDE00 gives 0x1F600. A lone surrogate is passed on as it is.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < count) {
            const std::uint32_t low = b[2 * i + 2] | b[2 * i + 3] << 8;
            if (low >= 0xDC00 && low <= 0xDFFF) {
                unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        AppendUtf8(out, unit);
    }
}

}  // namespace lanxi::workbook
