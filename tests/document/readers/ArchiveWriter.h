// Archives written in memory with libarchive's writer, for the tests.
#pragma once

#include <archive.h>
#include <archive_entry.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace lanxi::document::testing {

struct ArchiveMember {
    std::string name;
    std::string bytes;
    bool folder = false;
};

// `format` and `filter` as archive_write_set_format_* and
// archive_write_add_filter_* take them; `passphrase` encrypts zip members.
inline std::string WriteArchive(int (*format)(archive*), int (*filter)(archive*),
                                const std::vector<ArchiveMember>& members,
                                const char* passphrase = nullptr) {
    archive* writer = archive_write_new();
    format(writer);
    if (filter != nullptr) filter(writer);
    if (passphrase != nullptr) {
        archive_write_set_options(writer, "zip:encryption=traditional");
        archive_write_set_passphrase(writer, passphrase);
    }
    archive_write_set_bytes_in_last_block(writer, 1);
    std::vector<char> buffer(64 << 20);
    size_t used = 0;
    if (archive_write_open_memory(writer, buffer.data(), buffer.size(), &used) != ARCHIVE_OK)
        throw std::runtime_error(archive_error_string(writer));
    for (const ArchiveMember& member : members) {
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, member.name.c_str());
        archive_entry_set_filetype(entry, member.folder ? AE_IFDIR : AE_IFREG);
        archive_entry_set_perm(entry, 0644);
        archive_entry_set_size(entry, static_cast<la_int64_t>(member.bytes.size()));
        if (archive_write_header(writer, entry) != ARCHIVE_OK)
            throw std::runtime_error(archive_error_string(writer));
        archive_write_data(writer, member.bytes.data(), member.bytes.size());
        archive_entry_free(entry);
    }
    archive_write_close(writer);
    archive_write_free(writer);
    return std::string(buffer.data(), used);
}

}  // namespace lanxi::document::testing
