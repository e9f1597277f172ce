// Which lines are the same line once letter case is ignored: those whose
// identity form (GbkDecoder::Form::Identity) is the same. Both functions
// stream the lines, so a huge line costs time, not memory.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "GbkDecoder.h"

namespace lanxi {

class LineIdentity {
public:
    // Equal lines get equal hashes.
    std::uint64_t Hash(std::string_view line);

    // <0, 0 or >0 as the identity forms of `a` and `b` compare (by code unit).
    int Compare(std::string_view a, std::string_view b);

private:
    GbkDecoder first_;
    GbkDecoder second_;
    std::u16string firstPiece_;
    std::u16string secondPiece_;
};

}  // namespace lanxi
