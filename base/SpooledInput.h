// A stream (standard input, a pipe) turned into a file that can be read at
// any offset, for a step that needs to seek, such as a workbook's reader.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "InputFile.h"

namespace lanxi {

struct SpoolLimits {
    // The most bytes taken in; a stream that goes on fails with `tooLarge`.
    std::uint64_t maxBytes = 0;
    std::string tooLarge;
    // Shown the stream's first bytes (at least 8, unless the stream ends
    // sooner) before anything is kept: may throw to refuse the stream at
    // once, so that what is plainly no workbook is not copied first.
    std::function<void(std::string_view head)> checkHead;
    // Stops after the first zero byte, for a reader whose text ends there:
    // /dev/zero then costs one read, not the disk.
    bool endAtZeroByte = false;
};

// Reads `stream` to its end into an unnamed file in TemporaryFolder() and
// returns it opened from its start; the space is given back when the
// returned file closes, or at once when this throws. Throws IoError
// (reading, writing, the limit) or what checkHead throws.
InputFile SpoolToUnnamedFile(const InputFile& stream, const SpoolLimits& limits);

}  // namespace lanxi
