// An OLE2 compound file (the container of .xls, and of encrypted .xlsx),
// read through libgsf. Only its top-level streams are needed. A stream
// libgsf cannot read, or cannot find in a container it finds damaged, is
// read by the container's own sector tables (SectorChains.h).
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

struct _GsfInfile;
struct _GsfInput;

namespace lanxi::workbook {

// Damage libgsf can read past (a broken directory entry, a bad block chain)
// is remembered: Damaged() tells a damaged container from one that merely
// lacks a stream.
inline constexpr const char* kDamagedContainer = "文件已损坏或不完整（复合文档结构错误）";

class CompoundFile {
public:
    // Reads the container from `file`, a regular file opened for reading,
    // which it owns from then on (and closes, also when it throws). `name`
    // is for libgsf alone. Throws WorkbookError(kDamagedContainer) when the
    // container cannot be read at all.
    static CompoundFile FromFile(std::FILE* file, const std::string& name);
    // `bytes` must outlive the file.
    static CompoundFile FromMemory(std::string_view bytes);

    CompoundFile(CompoundFile&& other) noexcept;
    CompoundFile& operator=(CompoundFile&&) = delete;
    ~CompoundFile();

    // Names are matched without regard to case, as the container does. In
    // a damaged container, streams only SectorChains finds count too.
    bool HasStream(std::string_view name) const;
    // Whether libgsf met damage while reading the container's directory.
    bool Damaged() const { return damaged_; }
    // The whole stream. Throws WorkbookError when it is missing, unreadable,
    // or longer than `limit`.
    std::string ReadStream(std::string_view name, std::uint64_t limit) const;

private:
    CompoundFile(_GsfInfile* file, _GsfInput* input, bool damaged)
        : file_(file), input_(input), damaged_(damaged) {}
    static CompoundFile Read(_GsfInput* input);
    int FindStream(std::string_view name) const;
    // The stream through SectorChains, or nothing.
    std::optional<std::string> ReadBySectors(std::string_view name, std::uint64_t limit) const;

    _GsfInfile* file_;  // null when libgsf could not read the container at all
    _GsfInput* input_;  // the whole file
    bool damaged_;
};

}  // namespace lanxi::workbook
