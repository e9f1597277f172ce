// A chunk of one input of a merge of merge results, its lines cut and
// keyed, ready for the merging thread to take: the work of reading, cutting
// and keying is done ahead on another thread (SortedReadAhead).
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "KeyedLineOrder.h"
#include "base/TextEncoding.h"

namespace lanxi {

struct SortedBatch {
    struct Line {
        std::size_t start = 0;
        std::size_t length = 0;
        std::size_t keyStart = 0;
        std::size_t keyLength = 0;  // 0 for a long line: compared without a key
        // The key's first 8 bytes, big-endian (zeros past its end): most
        // comparisons are decided by it alone.
        std::uint64_t prefix = 0;
        TextEncoding encoding = TextEncoding::CodePage936;
        bool simple = false;  // a SimpleTextKeys key, else the collation's
    };

    std::string bytes;  // the chunk
    std::vector<Line> lines;
    std::string keys;  // the lines' keys one after another
    std::uint64_t bytesRead = 0;
    // The encoding the input is read in (known once a batch is made).
    TextEncoding encoding = TextEncoding::CodePage936;
    // True for the batch after the input's last: it has no lines.
    bool end = false;
    // The line found not after the one before it (its index; npos for
    // none), the last of the batch, and how it compared (<0 before it, 0
    // the same): the input is not a merge's result, found by the merge when
    // it reaches that line.
    std::size_t outOfOrderAt = static_cast<std::size_t>(-1);
    int outOfOrderBy = 0;
    // Why the input could not be read; rethrown where the batch is taken.
    std::exception_ptr failure;

    std::string_view LineBytes(const Line& line) const {
        return {bytes.data() + line.start, line.length};
    }
    std::string_view Key(const Line& line) const {
        return {keys.data() + line.keyStart, line.keyLength};
    }
    KeyedLine Keyed(const Line& line) const {
        return {{LineBytes(line), line.encoding}, Key(line), line.prefix, line.simple};
    }
};

}  // namespace lanxi
