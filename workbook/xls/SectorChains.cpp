#include "SectorChains.h"

#include <cstring>

#include "workbook/sheet/Limits.h"
#include "workbook/sheet/WorkbookError.h"

namespace lanxi::workbook {

namespace {

constexpr unsigned char kMagic[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
constexpr std::size_t kHeaderSize = 512;
constexpr std::size_t kHeaderDifatEntries = 109;
constexpr std::size_t kEntrySize = 128;
constexpr std::uint32_t kNoStream = 0xFFFFFFFF;
constexpr std::uint8_t kStreamEntry = 2;
constexpr std::uint8_t kRootEntry = 5;

std::uint32_t Le32(const char* bytes) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    return static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
           static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
}

}  // namespace

bool SameStreamName(std::string_view a, std::string_view b) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

std::uint32_t SectorChains::U32(std::size_t at) const {
    return at + 4 > file_.size() ? kNoStream : Le32(file_.data() + at);
}

std::string_view SectorChains::Sector(std::uint32_t sector) const {
    const std::uint64_t at = (static_cast<std::uint64_t>(sector) + 1) << shift_;
    const std::uint64_t size = std::uint64_t{1} << shift_;
    if (at + size > file_.size()) return {};
    return file_.substr(static_cast<std::size_t>(at), static_cast<std::size_t>(size));
}

std::vector<std::uint32_t> SectorChains::Chain(std::uint32_t start,
                                               const std::vector<std::uint32_t>& table) const {
    std::vector<std::uint32_t> chain;
    std::vector<bool> seen(table.size());
    for (std::uint32_t at = start; at < table.size() && !seen[at]; at = table[at]) {
        seen[at] = true;
        chain.push_back(at);
    }
    return chain;
}

std::string SectorChains::ChainBytes(std::uint32_t start) const {
    std::string bytes;
    for (const std::uint32_t sector : Chain(start, fat_)) {
        const std::string_view data = Sector(sector);
        if (data.empty()) break;
        bytes += data;
    }
    return bytes;
}

SectorChains::SectorChains(std::string_view file) : file_(file) {
    if (file.size() < kHeaderSize || std::memcmp(file.data(), kMagic, sizeof kMagic) != 0) return;
    const auto u16 = [&](std::size_t at) {
        return static_cast<unsigned>(static_cast<unsigned char>(file[at]) |
                                     static_cast<unsigned char>(file[at + 1]) << 8);
    };
    shift_ = u16(0x1E);
    miniShift_ = u16(0x20);
    if (shift_ < 7 || shift_ > 16 || miniShift_ < 3 || miniShift_ >= shift_) return;
    cutoff_ = U32(0x38);

    // The FAT's sectors: 109 in the header, then the DIFAT chain, each of
    // its sectors listing as many as it holds but one, the next's number.
    const std::size_t perSector = (std::size_t{1} << shift_) / 4;
    const std::size_t sectors = file.size() >> shift_;
    std::vector<std::uint32_t> fatSectors;
    for (std::size_t i = 0; i < kHeaderDifatEntries; ++i) fatSectors.push_back(U32(0x4C + 4 * i));
    std::uint32_t difat = U32(0x44);
    for (std::size_t hops = 0; difat < sectors && hops < sectors; ++hops) {
        const std::string_view sector = Sector(difat);
        if (sector.empty()) break;
        const std::size_t at = static_cast<std::size_t>(sector.data() - file.data());
        for (std::size_t i = 0; i + 1 < perSector; ++i) fatSectors.push_back(U32(at + 4 * i));
        difat = U32(at + 4 * (perSector - 1));
    }
    for (const std::uint32_t sector : fatSectors) {
        const std::string_view data = Sector(sector);
        if (data.empty() || fat_.size() >= sectors + perSector) continue;
        const std::size_t at = static_cast<std::size_t>(data.data() - file.data());
        for (std::size_t i = 0; i < perSector; ++i) fat_.push_back(U32(at + 4 * i));
    }

    const std::string directory = ChainBytes(U32(0x30));
    for (std::size_t at = 0; at + kEntrySize <= directory.size(); at += kEntrySize) {
        const std::string_view raw(directory.data() + at, kEntrySize);
        const auto u32 = [&](std::size_t offset) { return Le32(raw.data() + offset); };
        Entry entry;
        const unsigned nameBytes =
            static_cast<unsigned char>(raw[0x40]) | static_cast<unsigned char>(raw[0x41]) << 8;
        for (unsigned i = 0; i + 3 < nameBytes && i + 1 < 64; i += 2) {
            const unsigned unit =
                static_cast<unsigned char>(raw[i]) | static_cast<unsigned char>(raw[i + 1]) << 8;
            entry.name += unit < 0x80 ? static_cast<char>(unit) : '?';
        }
        entry.type = static_cast<std::uint8_t>(raw[0x42]);
        entry.left = u32(0x44);
        entry.right = u32(0x48);
        entry.child = u32(0x4C);
        entry.start = u32(0x74);
        // Version 3 files keep only the low half of a size.
        entry.size =
            u16(0x1A) == 3 ? u32(0x78) : (static_cast<std::uint64_t>(u32(0x7C)) << 32 | u32(0x78));
        entries_.push_back(std::move(entry));
    }

    const std::string miniFat = ChainBytes(U32(0x3C));
    for (std::size_t at = 0; at + 4 <= miniFat.size(); at += 4) {
        miniFat_.push_back(Le32(miniFat.data() + at));
    }
}

const SectorChains::Entry* SectorChains::Find(std::string_view name) const {
    if (entries_.empty() || entries_[0].type != kRootEntry) return nullptr;
    // The root's children form a tree through their left and right links.
    std::vector<std::uint32_t> pending = {entries_[0].child};
    std::vector<bool> seen(entries_.size());
    while (!pending.empty()) {
        const std::uint32_t index = pending.back();
        pending.pop_back();
        if (index >= entries_.size() || seen[index]) continue;
        seen[index] = true;
        const Entry& entry = entries_[index];
        if (entry.type == kStreamEntry && SameStreamName(entry.name, name)) return &entry;
        pending.push_back(entry.left);
        pending.push_back(entry.right);
    }
    return nullptr;
}

std::optional<std::string> SectorChains::Read(std::string_view name, std::uint64_t limit) const {
    const Entry* entry = Find(name);
    if (entry == nullptr) return std::nullopt;
    // No stream is longer than its file: the entry lies, and says so as damage.
    if (entry->size > file_.size()) return std::nullopt;
    if (entry->size > limit) {
        throw WorkbookError("工作簿数据流超过 " + std::to_string(limit / kMiB) + " MiB 上限");
    }
    std::string bytes;
    if (entry->size < cutoff_) {
        // The mini stream: the root entry's whole chain, whatever size it
        // declares.
        const std::string mini = ChainBytes(entries_[0].start);
        const std::size_t size = std::size_t{1} << miniShift_;
        for (const std::uint32_t sector : Chain(entry->start, miniFat_)) {
            if (bytes.size() >= entry->size) break;
            const std::uint64_t at = static_cast<std::uint64_t>(sector) << miniShift_;
            if (at + size > mini.size()) break;
            bytes.append(mini, static_cast<std::size_t>(at), size);
        }
    } else {
        for (const std::uint32_t sector : Chain(entry->start, fat_)) {
            if (bytes.size() >= entry->size) break;
            const std::string_view data = Sector(sector);
            if (data.empty()) break;
            bytes += data;
        }
    }
    if (bytes.size() < entry->size) return std::nullopt;
    bytes.resize(static_cast<std::size_t>(entry->size));
    return bytes;
}

}  // namespace lanxi::workbook
