// A temporary file for the sorted runs of a merge too large for memory. It
// has no name from the start (O_TMPFILE) or loses it right after it is made,
// so nothing is left behind however the program ends, a kill -9 included:
// the system frees its blocks when it is closed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/UniqueFd.h"

namespace lanxi {

inline constexpr const char* kSpillFailed = "无法写入临时文件";

// The folder for spilling about `bytes` for the merge into `output`: the
// output's own folder when it has that much room (the same disk, and the
// user's choice of place), else $TMPDIR (or /tmp).
std::string SpillFolder(const std::string& output, std::uint64_t bytes);

// Its failures are the temporary folder's, not the output's: they throw
// MergeError naming `folder`, so that a full or missing $TMPDIR is told as such.
class SpillFile {
public:
    // Throws MergeError(folder, "无法写入临时文件：<reason>").
    explicit SpillFile(const std::string& folder);

    // Appends, buffered; throws MergeError (a full disk among the reasons).
    void Append(std::string_view bytes);
    // Writes out what Append buffered, before reading.
    void Flush();
    std::uint64_t size() const { return size_; }

    // Up to `length` bytes from `offset` into `into` (fewer only at the end).
    std::size_t ReadAt(std::uint64_t offset, char* into, std::size_t length) const;

private:
    [[noreturn]] void Fail(const char* action, int err) const;

    std::string folder_;
    UniqueFd fd_;
    std::unique_ptr<char[]> buffer_;
    std::size_t buffered_ = 0;
    std::uint64_t size_ = 0;  // written and buffered
};

}  // namespace lanxi
