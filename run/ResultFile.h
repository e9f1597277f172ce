// Saving a step's result: whole or not at all (WriteFileAtomically), and
// never over the very file the step reads, whatever name reaches it (a save
// directory that is the input's own, a link, a second hard link).
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

namespace lanxi {

// Which file an input is, by device and inode.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    bool known = false;

    // Unknown when `path` cannot be reached now (nothing there to replace).
    static FileIdentity OfPath(const std::string& path);
};

// Writes `bytes` at `outputPath`. Throws IoError, leaving the input and any
// existing result untouched, when `outputPath` is `input` or cannot be written.
void SaveResult(const std::string& outputPath, std::string_view bytes, const FileIdentity& input);

}  // namespace lanxi
