// A compound file read by its own sector tables, in memory: the way to a
// stream that libgsf lists but cannot read, or cannot find in a container it
// finds damaged. libgsf reads a small stream's sectors out of the mini
// stream only as far as the root entry's declared size, so a stream whose
// small sectors lie past it (writers that count the mini stream's bytes in
// use, not its sectors) is lost there; here the mini stream is the root
// entry's whole sector chain.
//
// Every chain is followed at most once around (a cycle ends it) and only
// through sectors inside the file; a stream whose chain ends early is not
// read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lanxi::workbook {

class SectorChains {
public:
    // `file` must outlive this object. A file that is no compound file gives
    // an object with no streams.
    explicit SectorChains(std::string_view file);

    // The top-level stream `name` (matched without regard to case), or
    // nothing when there is none or its sectors cannot all be read. Throws
    // WorkbookError when it is longer than `limit`.
    std::optional<std::string> Read(std::string_view name, std::uint64_t limit) const;

private:
    struct Entry {
        std::string name;  // UTF-16 code units below 0x80 kept, others '?'
        std::uint8_t type = 0;
        std::uint32_t left = 0, right = 0, child = 0, start = 0;
        std::uint64_t size = 0;
    };

    std::uint32_t U32(std::size_t at) const;
    // The bytes of a sector, or empty when it lies outside the file.
    std::string_view Sector(std::uint32_t sector) const;
    std::vector<std::uint32_t> Chain(std::uint32_t start,
                                     const std::vector<std::uint32_t>& table) const;
    std::string ChainBytes(std::uint32_t start) const;
    const Entry* Find(std::string_view name) const;

    std::string_view file_;
    unsigned shift_ = 9;
    unsigned miniShift_ = 6;
    std::uint32_t cutoff_ = 4096;
    std::vector<std::uint32_t> fat_;
    std::vector<std::uint32_t> miniFat_;
    std::vector<Entry> entries_;
};

// Whether two stream names are the same, without regard to case (ASCII),
// as the container matches them.
bool SameStreamName(std::string_view a, std::string_view b);

}  // namespace lanxi::workbook
