// Cuts the inflated bytes of an .xlsb part, fed in chunks of any size, into
// records, and hands the records its handler wants to it whole. A record
// that lies inside one chunk is handed over where it lies; only one split
// between chunks is copied, and records the handler does not want are
// skipped without being kept at all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "Biff12Record.h"

namespace lanxi::workbook {

class Biff12RecordHandler {
public:
    virtual ~Biff12RecordHandler() = default;
    virtual bool Wants(std::uint32_t type) const = 0;
    virtual void Record(std::uint32_t type, std::string_view data) = 0;
};

class Biff12RecordStream {
public:
    // A wanted record larger than `recordLimit` bytes is refused before any
    // of it is kept.
    Biff12RecordStream(Biff12RecordHandler& handler, std::uint32_t recordLimit);

    // Throws WorkbookError for a broken header or a record too large, and
    // whatever the handler throws.
    void Feed(const char* data, std::size_t size);
    // The part's end: throws WorkbookError when it cuts a record.
    void Finish() const;

private:
    // After a header: skip the record or start keeping it. Returns the bytes
    // of `data` used (the whole record when it lies there).
    std::size_t Begin(const Biff12Header& header, const char* data, std::size_t size);

    enum class State { Header, Body, Skip };

    Biff12RecordHandler& handler_;
    std::uint32_t recordLimit_;
    State state_ = State::Header;
    Biff12Header header_;
    std::string carry_;  // a header or a wanted record split between chunks
    std::uint64_t skip_ = 0;
};

}  // namespace lanxi::workbook
