// One directory's entries, read in a single pass and kept in memory, so that
// a walk holds no open descriptor while it descends (deep trees cannot run
// out of descriptors) and needs no stat for entries whose type the listing
// gives.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lanxi {

class DirectoryListing {
public:
    struct Entry {
        std::uint32_t nameStart;
        std::uint32_t nameLength;
        bool isDirectory;  // after following a symbolic link
    };

    // Reads the directory open on `fd` and closes it. "." and "..", and
    // directories whose name begins with "." are left out. Entries that vanish
    // while they are looked at are left out; a broken link counts as a file.
    // A read error ends the listing with what was read so far. Returns 0, or
    // the error number.
    int ReadAndClose(int fd);

    std::size_t size() const { return entries_.size(); }
    const Entry& operator[](std::size_t i) const { return entries_[i]; }
    std::string_view Name(const Entry& entry) const {
        return std::string_view(names_).substr(entry.nameStart, entry.nameLength);
    }

private:
    std::string names_;
    std::vector<Entry> entries_;
};

// Opens `path` as a directory for reading (O_DIRECTORY, close-on-exec).
// Paths of PATH_MAX bytes or more are opened a few components at a time.
// Returns -1 with errno set on failure.
int OpenDirectory(const std::string& path);

}  // namespace lanxi
