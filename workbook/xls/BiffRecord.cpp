#include "BiffRecord.h"

#include <cstring>

#include "base/TextEncoding.h"
#include "base/WorkControl.h"
#include "workbook/sheet/WorkbookError.h"

namespace lanxi::workbook {

namespace {

std::uint16_t ReadU16(const char* bytes) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[0]) |
                                      static_cast<unsigned char>(bytes[1]) << 8);
}

}  // namespace

BiffRecordReader::BiffRecordReader(std::string_view stream, std::size_t offset)
    : stream_(stream), offset_(offset) {}

bool BiffRecordReader::Next(BiffRecord& record) {
    // Now and then, not per record: a stop asked for in the window.
    if ((++records_ & 0xfff) == 0) PollWork(offset_, stream_.size());
    record.segments.clear();
    bool first = true;
    while (offset_ + 4 <= stream_.size()) {
        const std::uint16_t type = ReadU16(stream_.data() + offset_);
        if (!first && type != biff::kContinue) break;
        const std::uint16_t length = ReadU16(stream_.data() + offset_ + 2);
        if (offset_ + 4 + length > stream_.size()) {
            throw TruncatedRecord(kCutRecord);
        }
        if (first) record.type = type;
        record.segments.push_back(stream_.substr(offset_ + 4, length));
        offset_ += 4 + length;
        first = false;
    }
    // Padding at a stream's end (fewer than 4 bytes) is not a record.
    return !first;
}

void BiffCursor::Truncated() const {
    throw TruncatedRecord(kIncompleteRecord);
}

void BiffCursor::NextSegmentIfDone() {
    while (segment_ < segments_.size() && at_ == segments_[segment_].size()) {
        ++segment_;
        at_ = 0;
    }
    if (segment_ >= segments_.size()) Truncated();
}

std::size_t BiffCursor::LeftInSegment() const {
    return segment_ < segments_.size() ? segments_[segment_].size() - at_ : 0;
}

bool BiffCursor::AtEnd() const {
    for (std::size_t segment = segment_; segment < segments_.size(); ++segment) {
        if (segments_[segment].size() > (segment == segment_ ? at_ : 0)) return false;
    }
    return true;
}

std::uint8_t BiffCursor::U8() {
    NextSegmentIfDone();
    return static_cast<std::uint8_t>(segments_[segment_][at_++]);
}

std::uint16_t BiffCursor::U16() {
    const std::uint16_t low = U8();
    return static_cast<std::uint16_t>(low | U8() << 8);
}

std::uint32_t BiffCursor::U32() {
    const std::uint32_t low = U16();
    return low | static_cast<std::uint32_t>(U16()) << 16;
}

double BiffCursor::F64() {
    const std::uint64_t low = U32();
    const std::uint64_t bits = low | static_cast<std::uint64_t>(U32()) << 32;
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void BiffCursor::Skip(std::uint64_t count) {
    while (count > 0) {
        NextSegmentIfDone();
        const std::size_t step = std::min<std::uint64_t>(count, LeftInSegment());
        at_ += step;
        count -= step;
    }
}

std::string BiffCursor::Bytes(std::uint32_t count) {
    std::string bytes;
    while (count > 0) {
        NextSegmentIfDone();
        const std::size_t step = std::min<std::size_t>(count, LeftInSegment());
        bytes.append(segments_[segment_].substr(at_, step));
        at_ += step;
        count -= static_cast<std::uint32_t>(step);
    }
    return bytes;
}

std::string BiffCursor::Unicode8(std::uint32_t count) {
    const std::uint8_t options = U8();
    bool wide = (options & 0x01) != 0;
    const std::uint16_t runs = (options & 0x08) != 0 ? U16() : 0;
    const std::uint32_t extension = (options & 0x04) != 0 ? U32() : 0;
    std::vector<std::uint16_t> units;
    units.reserve(count);
    std::string text;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (LeftInSegment() == 0) {
            // Characters continue in the next record, which tells their width.
            NextSegmentIfDone();
            wide = (U8() & 0x01) != 0;
        }
        units.push_back(wide ? U16() : U8());
    }
    AppendUtf16(text, units);
    Skip(std::uint64_t{runs} * 4 + extension);
    return text;
}

void AppendUtf16(std::string& out, const std::vector<std::uint16_t>& units) {
    for (std::size_t i = 0; i < units.size(); ++i) {
        std::uint32_t unit = units[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            unit = 0x10000 + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        }
        AppendUtf8(out, unit);
    }
}

}  // namespace lanxi::workbook
