#include "LineIdentity.h"

namespace lanxi {
namespace {

constexpr std::size_t kPieceUnits = 4096;

}  // namespace

std::uint64_t LineIdentity::Hash(EncodedLine line) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    first_.Start(line.bytes, line.encoding, LineDecoder::Form::Identity);
    while (first_.Next(firstPiece_, kPieceUnits)) {
        for (char16_t unit : firstPiece_) hash = (hash ^ unit) * 0x100000001b3ull;
    }
    // Mix every bit in: the high ones pick the slot of a hash table.
    hash ^= hash >> 29;
    hash *= 0xbf58476d1ce4e5b9ull;
    return hash ^ (hash >> 32);
}

int LineIdentity::Compare(EncodedLine a, EncodedLine b) {
    // The same bytes read in the other encoding may be another text.
    if (a.encoding == b.encoding && a.bytes == b.bytes) return 0;
    first_.Start(a.bytes, a.encoding, LineDecoder::Form::Identity);
    second_.Start(b.bytes, b.encoding, LineDecoder::Form::Identity);
    firstPiece_.clear();
    secondPiece_.clear();
    std::size_t i = 0;
    std::size_t j = 0;
    for (;;) {
        if (i == firstPiece_.size()) {
            first_.Next(firstPiece_, kPieceUnits);
            i = 0;
        }
        if (j == secondPiece_.size()) {
            second_.Next(secondPiece_, kPieceUnits);
            j = 0;
        }
        if (firstPiece_.empty() || secondPiece_.empty()) {
            return static_cast<int>(!firstPiece_.empty()) - static_cast<int>(!secondPiece_.empty());
        }
        while (i < firstPiece_.size() && j < secondPiece_.size()) {
            if (firstPiece_[i] != secondPiece_[j]) return firstPiece_[i] < secondPiece_[j] ? -1 : 1;
            ++i;
            ++j;
        }
    }
}

}  // namespace lanxi
