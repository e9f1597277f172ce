// The zip container of an .xlsx / .xlsm, read part by part.
//
// Part names are matched without regard to case, as OOXML asks. Every read
// counts the bytes it inflates and stops at the caller's limit, whatever the
// archive's directory claims, so a zip bomb costs bounded time and memory.
// Damage (a bad checksum, a truncated archive) is a WorkbookError.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

struct zip;

namespace lanxi::workbook {

class ZipPackage {
public:
    // Throws WorkbookError when the file is not a readable zip archive.
    static ZipPackage Open(const std::string& path);
    // Reads an archive held in memory; `bytes` must outlive the package.
    static ZipPackage FromMemory(std::string_view bytes);

    ZipPackage(ZipPackage&& other) noexcept;
    ZipPackage& operator=(ZipPackage&&) = delete;
    ~ZipPackage();

    bool Has(const std::string& part) const;

    // Hands the part's inflated bytes to `sink` in chunks. `what` names the
    // part in reasons ("工作表"). Throws WorkbookError when the part is
    // missing, damaged, or inflates past `limit` bytes.
    void Stream(const std::string& part, std::uint64_t limit, const std::string& what,
                const std::function<void(const char*, std::size_t)>& sink) const;

    // The whole part; for small parts.
    std::string Read(const std::string& part, std::uint64_t limit, const std::string& what) const;

private:
    explicit ZipPackage(zip* archive) : archive_(archive) {}
    zip* archive_;
};

}  // namespace lanxi::workbook
