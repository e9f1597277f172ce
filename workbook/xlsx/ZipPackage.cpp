/*
 * Opens an OOXML zip package through libzip and reads its parts by name, ignoring letter case.
 * FromFile, FromMemory and FromBytes each wrap their input in a zip source and pass it to
 * FromSource. FromSource opens the archive, maps libzip's error code to a WorkbookError reason,
 * and refuses packages with colliding names. Stream finds a part and picks one of two paths. Plain
 * deflate goes raw to InflateRawPart. Any other part is read through zip_fread in fixed chunks,
 * counted by InflatedBytes. Read gathers Stream's output into one string.
 */
#include "ZipPackage.h"

#include <zip.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "InflatedBytes.h"
#include "RawPartInflater.h"
#include "workbook/sheet/Limits.h"
#include "workbook/sheet/WorkbookError.h"

namespace lanxi::workbook {

namespace {

// Open and read failures share one reason; any code not listed gets the generic structure-error
// reason.
std::string OpenReason(int code) {
    switch (code) {
        case ZIP_ER_NOENT:
            return "文件不存在";
        case ZIP_ER_OPEN:
        case ZIP_ER_READ:
            return "无法读取文件";
        case ZIP_ER_NOZIP:
            return "文件已损坏或不完整（找不到 ZIP 目录）";
        default:
            return "文件已损坏或不完整（ZIP 结构错误）";
    }
}

// Two entries of one name (letter case aside, as parts are looked up) leave
// it open which of them is the part: readers differ in the one they take,
// and so would the text. Such a package is refused as ambiguous.
void RefuseDuplicateNames(zip_t* archive) {
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    // Pairs hold the folded name and the name as written. Sorting puts equal folded names side by
    // side, so one adjacent_find pass finds any twin; for example, "xl/Workbook.xml" and
    // "xl/workbook.xml" both fold to "xl/workbook.xml".
    std::vector<std::pair<std::string, std::string>> names;  // folded, as written
    names.reserve(static_cast<std::size_t>(std::max<zip_int64_t>(count, 0)));
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(archive, static_cast<zip_uint64_t>(i), 0);
        // Entries whose name libzip cannot give are skipped, so they never count as twins.
        if (name == nullptr) continue;
        std::string folded(name);
        for (char& c : folded) {
            // Only ASCII A–Z is folded; other bytes, including UTF-8 sequences, are compared
            // unchanged.
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        }
        names.emplace_back(std::move(folded), name);
    }
    std::sort(names.begin(), names.end());
    const auto twin =
        std::adjacent_find(names.begin(), names.end(),
                           [](const auto& a, const auto& b) { return a.first == b.first; });
    if (twin != names.end()) {
        throw WorkbookError("压缩包中有两个同名的部件（" + twin->second + "），无法确定该读哪一个");
    }
}

// Lets a unique_ptr close the part on every exit from Stream, including each throw.
struct FileCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

}  // namespace

ZipPackage ZipPackage::FromSource(zip_source_t* source) {
    zip_error_t error;
    zip_error_init(&error);
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    if (archive == nullptr) {
        const int code = zip_error_code_zip(&error);
        // The source is freed here because the open failed, so FromSource still owns the source
        // even when it throws.
        zip_source_free(source);
        zip_error_fini(&error);
        throw WorkbookError(OpenReason(code));
    }
    zip_error_fini(&error);
    // The package is built before the duplicate check, so if that check throws, the destructor
    // discards the archive.
    ZipPackage package(archive);
    RefuseDuplicateNames(archive);
    return package;
}

ZipPackage ZipPackage::FromFile(std::FILE* file) {
    // A length of -1 reads to the end of the file. Once this call succeeds, closing the file
    // belongs to the source.
    zip_source_t* source = zip_source_filep_create(file, 0, -1, nullptr);
    if (source == nullptr) {
        std::fclose(file);
        throw WorkbookError(kOutOfMemory);
    }
    return FromSource(source);
}

ZipPackage ZipPackage::FromMemory(std::string_view bytes) {
    // With a freep flag of 0, libzip never frees the buffer, which is why the caller's bytes must
    // stay alive.
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, nullptr);
    if (source == nullptr) throw WorkbookError(kOutOfMemory);
    return FromSource(source);
}

ZipPackage ZipPackage::FromBytes(std::string bytes) {
    // If FromMemory throws, owned still frees the bytes. Moving the unique_ptr afterwards leaves
    // the string in place, where the archive points.
    auto owned = std::make_unique<const std::string>(std::move(bytes));
    ZipPackage package = FromMemory(*owned);
    package.owned_ = std::move(owned);
    return package;
}

ZipPackage::ZipPackage(ZipPackage&& other) noexcept
    : archive_(other.archive_), owned_(std::move(other.owned_)) {
    // A null archive_ makes the moved-from destructor skip zip_discard.
    other.archive_ = nullptr;
}

ZipPackage::~ZipPackage() {
    if (archive_ != nullptr) zip_discard(archive_);
}

bool ZipPackage::Has(const std::string& part) const {
    return zip_name_locate(archive_, part.c_str(), ZIP_FL_NOCASE) >= 0;
}

std::vector<std::string> ZipPackage::PartNames() const {
    const zip_int64_t count = zip_get_num_entries(archive_, 0);
    std::vector<std::string> names;
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(archive_, static_cast<zip_uint64_t>(i), 0);
        if (name != nullptr) names.emplace_back(name);
    }
    return names;
}

std::uint64_t ZipPackage::ClaimedSize(const std::string& part) const {
    zip_stat_t stat;
    zip_stat_init(&stat);
    // This returns 0 both for a missing part and for an unknown size.
    if (zip_stat(archive_, part.c_str(), ZIP_FL_NOCASE, &stat) != 0) return 0;
    return (stat.valid & ZIP_STAT_SIZE) != 0 ? stat.size : 0;
}

void ZipPackage::Stream(const std::string& part, std::uint64_t limit, const std::string& what,
                        PartSink& sink) const {
    const zip_int64_t index = zip_name_locate(archive_, part.c_str(), ZIP_FL_NOCASE);
    if (index < 0) throw WorkbookError("工作簿缺少" + what + "（" + part + "）");
    zip_stat_t stat;
    zip_stat_init(&stat);
    // The fast path needs every one of these stat fields to be valid and the compressed size to be
    // nonzero.
    constexpr zip_uint64_t kFacts = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_CRC |
                                    ZIP_STAT_COMP_METHOD | ZIP_STAT_ENCRYPTION_METHOD;
    // Plain deflate is inflated here, faster than libzip would; anything
    // else (stored, other methods, encrypted) libzip reads and reports.
    const bool deflated =
        zip_stat_index(archive_, static_cast<zip_uint64_t>(index), 0, &stat) == 0 &&
        (stat.valid & kFacts) == kFacts && stat.comp_method == ZIP_CM_DEFLATE &&
        stat.encryption_method == ZIP_EM_NONE && stat.comp_size > 0;
    // With ZIP_FL_COMPRESSED, libzip hands back the raw deflate stream. InflateRawPart then
    // inflates it itself and checks it against the claimed size and CRC.
    std::unique_ptr<zip_file_t, FileCloser> file(zip_fopen_index(
        archive_, static_cast<zip_uint64_t>(index), deflated ? ZIP_FL_COMPRESSED : 0));
    if (!file) {
        const int code = zip_error_code_zip(zip_get_error(archive_));
        if (code == ZIP_ER_NOPASSWD || code == ZIP_ER_WRONGPASSWD) {
            throw WorkbookError("工作簿已加密，无法读取");
        }
        if (code == ZIP_ER_COMPNOTSUPP) throw WorkbookError(what + "使用了不支持的压缩方式");
        throw WorkbookError(what + "无法解压（文件已损坏）");
    }
    if (deflated) return InflateRawPart(file.get(), {stat.size, stat.crc}, limit, what, sink);
    constexpr std::size_t kChunk = 256 * 1024;
    // A claimed size of 0 means the size is unknown.
    InflatedBytes inflated(limit, what, (stat.valid & ZIP_STAT_SIZE) != 0 ? stat.size : 0);
    for (;;) {
        // Each chunk lands directly in the sink's space. Filled runs only after Add has counted
        // the bytes.
        const zip_int64_t got = zip_fread(file.get(), sink.Space(kChunk), kChunk);
        if (got < 0) throw inflated.Damaged();
        if (got == 0) break;
        inflated.Add(static_cast<std::size_t>(got));
        sink.Filled(static_cast<std::size_t>(got));
    }
}

std::string ZipPackage::Read(const std::string& part, std::uint64_t limit,
                             const std::string& what) const {
    class StringSink : public PartSink {
    public:
        // Each call grows the string to used + size. For example, if used is 100, a 262144-byte
        // request resizes it to 262244.
        char* Space(std::size_t size) override {
            bytes.resize(used + size);
            return bytes.data() + used;
        }
        void Filled(std::size_t size) override { used += size; }
        std::string bytes;
        std::size_t used = 0;
    } sink;
    Stream(part, limit, what, sink);
    // This drops the unfilled tail left by the last Space request.
    sink.bytes.resize(sink.used);
    return std::move(sink.bytes);
}

}  // namespace lanxi::workbook
