// Result files are written whole or not at all: the bytes go to a temporary
// file beside the target, are flushed to disk, and the temporary file is then
// renamed over the target. A crash or a full disk leaves the old file (or
// none), never a half-written one.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace lanxi {

// The same promise for a file written in pieces: the target is checked and
// the temporary file created at construction (so a target that cannot be
// written fails before any work is done), the pieces are buffered, and only
// Commit() puts the file in place. Destroyed without Commit(), it removes
// the temporary file and leaves the target as it was. Throws IoError whose
// text begins with `action`, which says what could not be saved.
inline constexpr const char* kResultWriteFailed = "无法保存结果文件";

class AtomicFileWriter {
public:
    explicit AtomicFileWriter(const std::string& path, std::string action = kResultWriteFailed);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    void Write(std::string_view bytes);
    void Commit();

private:
    void Flush();

    std::string action_;
    std::string target_;
    bool targetExists_ = false;
    unsigned targetMode_ = 0;
    std::string tempPath_;
    int fd_ = -1;
    std::unique_ptr<char[]> buffer_;
    std::size_t buffered_ = 0;
};

// Replaces or creates `path` with `bytes`. A target that exists but may not
// be written (a read-only file, a directory) fails as writing it in place
// would. A symbolic link is followed: the file it names is replaced. An
// existing file keeps its permission bits. Throws IoError; on failure the
// temporary file is removed and the target is untouched. The error's text
// begins with `action`.
void WriteFileAtomically(const std::string& path, std::string_view bytes,
                         const std::string& action = kResultWriteFailed);

// True when `path` names an existing directory (an empty path does not).
bool DirectoryExists(const std::string& path);

}  // namespace lanxi
