#include "ArchiveText.h"

#include <archive.h>
#include <archive_entry.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "ContainerLimits.h"
#include "SpoolFile.h"

namespace lanxi::document {
namespace {

struct ArchiveCloser {
    void operator()(archive* reader) const { archive_read_free(reader); }
};
using ArchivePtr = std::unique_ptr<archive, ArchiveCloser>;

[[noreturn]] void Damaged() {
    throw DocumentError("压缩包已损坏或格式不受支持");
}

// Only the formats and filters that libarchive reads in-process: others
// would run outside programs.
ArchivePtr OpenReader(int fd) {
    ArchivePtr reader(archive_read_new());
    if (!reader) throw DocumentError("内存不足");
    archive_read_support_format_zip(reader.get());
    archive_read_support_format_tar(reader.get());
    archive_read_support_format_gnutar(reader.get());
    archive_read_support_filter_gzip(reader.get());
    // A gzip file of one document: the raw format takes what no other
    // format claims, which is only ever asked of gzip's output below.
    archive_read_support_format_raw(reader.get());
    if (::lseek(fd, 0, SEEK_SET) < 0) Damaged();
    if (archive_read_open_fd(reader.get(), fd, 64 * 1024) != ARCHIVE_OK) Damaged();
    return reader;
}

// A member's name for reasons; the raw format names its one member "data".
std::string MemberName(archive_entry* entry) {
    const char* name = archive_entry_pathname_utf8(entry);
    if (name == nullptr) name = archive_entry_pathname(entry);
    return name != nullptr ? name : "";
}

UniqueFd Unpack(archive* reader, const std::string& name, UnpackBudget& budget) {
    UniqueFd spool = OpenSpoolFile();
    char buffer[64 * 1024];
    while (true) {
        const la_ssize_t got = archive_read_data(reader, buffer, sizeof buffer);
        if (got == 0) break;
        if (got < 0) {
            if (archive_read_has_encrypted_entries(reader) > 0) {
                throw DocumentError("压缩包内的“" + name + "”设有密码");
            }
            throw DocumentError("压缩包内的“" + name + "”已损坏");
        }
        budget.CountBytes(static_cast<std::uint64_t>(got));
        WriteSpool(spool.get(), std::string_view(buffer, static_cast<std::size_t>(got)));
    }
    if (::lseek(spool.get(), 0, SEEK_SET) < 0) Damaged();
    return spool;
}

}  // namespace

void ReadArchiveText(int fd, TextSink& sink, const MemberReader& members, int depth) {
    CheckContainerDepth(depth);
    UnpackBudget budget;
    ArchivePtr reader = OpenReader(fd);
    archive_entry* entry = nullptr;
    while (true) {
        const int status = archive_read_next_header(reader.get(), &entry);
        if (status == ARCHIVE_EOF) break;
        if (status < ARCHIVE_WARN) Damaged();
        // The raw format takes any bytes at all: without gzip before it, the
        // file was no archive.
        if (archive_format(reader.get()) == ARCHIVE_FORMAT_RAW &&
            archive_filter_code(reader.get(), 0) != ARCHIVE_FILTER_GZIP) {
            Damaged();
        }
        if (archive_entry_filetype(entry) != AE_IFREG) continue;
        budget.CountMember();
        const std::string name = MemberName(entry);
        if (archive_entry_is_encrypted(entry)) {
            throw DocumentError("压缩包内的“" + name + "”设有密码");
        }
        UniqueFd member = Unpack(reader.get(), name, budget);
        try {
            members(member.get(), name, depth + 1, sink);
        } catch (const DocumentError& error) {
            throw DocumentError("压缩包内的“" + name + "”：" + error.what());
        }
    }
}

}  // namespace lanxi::document
