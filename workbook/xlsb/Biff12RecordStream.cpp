/*
 * Parses records from a part that arrives in chunks of any size and hands each wanted record whole
 * to the handler. In Header state it reads headers, keeping a header split between chunks in
 * carry_. Body collects a wanted record longer than the chunk in carry_, and Skip drops an
 * unwanted one's bytes without storing them. Feed is called once for each chunk, then Finish after
 * the last one.
 */
#include "Biff12RecordStream.h"

#include <algorithm>

#include "workbook/sheet/WorkbookError.h"

namespace lanxi::workbook {

Biff12RecordStream::Biff12RecordStream(Biff12RecordHandler& handler, std::uint32_t recordLimit)
    : handler_(handler), recordLimit_(recordLimit) {}

// Returns how many of the size bytes it used. Unwanted records are never copied or checked against
// recordLimit_. A wanted record that fits in the chunk goes to the handler as a view with no copy.
std::size_t Biff12RecordStream::Begin(const Biff12Header& header, const char* data,
                                      std::size_t size) {
    if (!handler_.Wants(header.type)) {
        if (header.size <= size) return header.size;
        skip_ = header.size - size;
        state_ = State::Skip;
        return size;
    }
    if (header.size > recordLimit_) throw WorkbookError("工作簿数据已损坏（记录长度超出上限）");
    if (header.size <= size) {
        handler_.Record(header.type, std::string_view(data, header.size));
        return header.size;
    }
    header_ = header;
    carry_.assign(data, size);
    state_ = State::Body;
    return size;
}

void Biff12RecordStream::Feed(const char* data, std::size_t size) {
    const char* end = data + size;
    while (data < end) {
        const auto left = static_cast<std::size_t>(end - data);
        if (state_ == State::Skip) {
            const std::size_t step = static_cast<std::size_t>(std::min<std::uint64_t>(skip_, left));
            data += step;
            skip_ -= step;
            if (skip_ == 0) state_ = State::Header;
        } else if (state_ == State::Body) {
            // Takes no more than the record still needs, so the next record's bytes stay in data.
            const std::size_t step = std::min<std::size_t>(header_.size - carry_.size(), left);
            carry_.append(data, step);
            data += step;
            if (carry_.size() == header_.size) {
                state_ = State::Header;
                handler_.Record(header_.type, carry_);
                carry_.clear();
            }
        } else if (carry_.empty()) {
            Biff12Header header;
            const HeaderRead read =
                ReadBiff12Header(reinterpret_cast<const unsigned char*>(data), left, header);
            if (read == HeaderRead::Invalid) throw WorkbookError(kCutRecord);
            if (read == HeaderRead::NeedMore) {
                // Fewer bytes than a full header are left; they are kept, and the next Feed goes
                // on from them.
                carry_.assign(data, left);
                return;
            }
            data += header.length;
            data += Begin(header, data, static_cast<std::size_t>(end - data));
        } else {
            // A header split between chunks: at most six bytes, one at a time.
            carry_.push_back(*data++);
            Biff12Header header;
            const HeaderRead read = ReadBiff12Header(
                reinterpret_cast<const unsigned char*>(carry_.data()), carry_.size(), header);
            if (read == HeaderRead::Invalid) throw WorkbookError(kCutRecord);
            if (read == HeaderRead::Complete) {
                carry_.clear();
                // All of the header's bytes are in carry_, so the record's data starts at data.
                data += Begin(header, data, static_cast<std::size_t>(end - data));
            }
        }
    }
}

void Biff12RecordStream::Finish() const {
    // Throws if the part ended inside a record's data, a skipped record or a header.
    if (state_ != State::Header || !carry_.empty()) throw WorkbookError(kCutRecord);
}

}  // namespace lanxi::workbook
