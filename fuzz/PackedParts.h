// Fuzz inputs for zip-based formats: an input that starts like a zip
// archive is taken as one; any other is a list of parts ("@@name" on a line
// of its own, then the part's bytes), packed into an archive, so that the
// fuzzer reaches the XML readers without having to forge deflate streams
// and checksums.
#pragma once

#include <string>

#include "tests/support/ZipBuilder.h"

namespace lanxi::fuzzing {

inline std::string PackParts(const std::string& input) {
    if (input.rfind("PK", 0) == 0) return input;
    testing::ZipBuilder zip;
    std::size_t at = input.find("@@");
    while (at != std::string::npos) {
        const std::size_t nameEnd = input.find('\n', at);
        if (nameEnd == std::string::npos) break;
        const std::size_t next = input.find("\n@@", nameEnd);
        const std::size_t end = next == std::string::npos ? input.size() : next;
        zip.Add(input.substr(at + 2, nameEnd - at - 2),
                input.substr(nameEnd + 1, end - nameEnd - 1));
        at = next == std::string::npos ? next : next + 1;
    }
    return zip.Bytes();
}

}  // namespace lanxi::fuzzing
