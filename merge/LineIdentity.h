// Which lines are the same line once letter case is ignored: those whose
// identity form (LineDecoder::Form::Identity) is the same, each line read in
// its own encoding, so that a line and its twin in the other encoding are the
// same line. Both functions stream the lines, so a huge line costs time, not
// memory.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "LineDecoder.h"

namespace lanxi {

// A line's bytes with the encoding they are read in.
struct EncodedLine {
    std::string_view bytes;
    TextEncoding encoding;
};

class LineIdentity {
public:
    // Equal lines get equal hashes.
    std::uint64_t Hash(EncodedLine line);

    // <0, 0 or >0 as the identity forms of `a` and `b` compare (by code unit).
    int Compare(EncodedLine a, EncodedLine b);

private:
    LineDecoder first_;
    LineDecoder second_;
    std::u16string firstPiece_;
    std::u16string secondPiece_;
};

}  // namespace lanxi
