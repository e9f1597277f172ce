// An OLE2 compound file (the container of .xls, and of encrypted .xlsx),
// read through libgsf. Only its top-level streams are needed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct _GsfInfile;

namespace lanxi::workbook {

class CompoundFile {
public:
    // Throw WorkbookError when the container is damaged.
    static CompoundFile Open(const std::string& path);
    // `bytes` must outlive the file.
    static CompoundFile FromMemory(std::string_view bytes);

    CompoundFile(CompoundFile&& other) noexcept;
    CompoundFile& operator=(CompoundFile&&) = delete;
    ~CompoundFile();

    // Names are matched without regard to case, as the container does.
    bool HasStream(std::string_view name) const;
    // The whole stream. Throws WorkbookError when it is missing, unreadable,
    // or longer than `limit`.
    std::string ReadStream(std::string_view name, std::uint64_t limit) const;

private:
    explicit CompoundFile(_GsfInfile* file) : file_(file) {}
    int FindStream(std::string_view name) const;

    _GsfInfile* file_;
};

}  // namespace lanxi::workbook
