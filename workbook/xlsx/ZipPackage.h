// The zip container of an .xlsx / .xlsm, read part by part.
//
// Part names are matched without regard to case, as OOXML asks. Every read
// counts the bytes it inflates and stops at the caller's limit, whatever the
// archive's directory claims, so a zip bomb costs bounded time and memory.
// Damage (a bad checksum, a truncated archive) is a WorkbookError, and so is
// an archive holding two entries of one name (letter case aside): which of
// them is the part is ambiguous.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct zip;
struct zip_source;

namespace lanxi::workbook {

// Where a part's inflated bytes go: the reader inflates straight into the
// space the sink offers (an XML parser's own buffer), saving a copy.
class PartSink {
public:
    virtual ~PartSink() = default;
    virtual char* Space(std::size_t size) = 0;
    virtual void Filled(std::size_t size) = 0;
};

class ZipPackage {
public:
    // Reads the archive from `file`, a regular file opened for reading, which
    // it owns from then on (and closes, also when it throws). Throws
    // WorkbookError when the file is not a readable zip archive.
    static ZipPackage FromFile(std::FILE* file);
    // Reads an archive held in memory; `bytes` must outlive the package.
    static ZipPackage FromMemory(std::string_view bytes);
    // Reads an archive held in memory that the package keeps (a decrypted one).
    static ZipPackage FromBytes(std::string bytes);

    ZipPackage(ZipPackage&& other) noexcept;
    ZipPackage& operator=(ZipPackage&&) = delete;
    ~ZipPackage();

    bool Has(const std::string& part) const;
    // The names of the package's entries, as written, in the archive's order.
    std::vector<std::string> PartNames() const;
    // The inflated size the archive claims for the part (0 when unknown): a
    // hint, never trusted as a bound.
    std::uint64_t ClaimedSize(const std::string& part) const;

    // Hands the part's inflated bytes to `sink` in chunks. `what` names the
    // part in reasons ("工作表"). Throws WorkbookError when the part is
    // missing, damaged, or inflates past `limit` bytes.
    void Stream(const std::string& part, std::uint64_t limit, const std::string& what,
                PartSink& sink) const;

    // The whole part; for small parts.
    std::string Read(const std::string& part, std::uint64_t limit, const std::string& what) const;

private:
    explicit ZipPackage(zip* archive) : archive_(archive) {}
    // Takes `source` over, also when it throws.
    static ZipPackage FromSource(zip_source* source);
    zip* archive_;
    // The bytes of FromBytes; on the heap, so that moving the package
    // leaves them where the archive reads them.
    std::unique_ptr<const std::string> owned_;
};

}  // namespace lanxi::workbook
