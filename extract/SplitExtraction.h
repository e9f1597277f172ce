// One large regular file's extraction split over several threads, with the
// same items in the same order as one thread feeding the whole file.
//
// The file is cut into pieces of about SplitPlan::pieceSize bytes, each
// moved to a line start: piece k holds the lines that begin in
// [k * pieceSize, (k + 1) * pieceSize). Both extractors carry nothing from
// one line to the next (the turns, the runs of address characters, a
// domain in progress, the GBK first-byte parity all end at a CR or LF), so
// an extractor started at a line start is in the state one reading the file
// from its start would be in there; only a UTF-8 byte order mark belongs to
// the text's start, which a later piece is told (BeginAfterLineBreak).
//
// Each piece is read and extracted by a helper thread into a list of its
// own; the calling thread offers the pieces' items to the file's sink in
// the file's order, so the first occurrence of each item stays first. A zero
// byte ends the text in its piece: later pieces are dropped. A failure
// counts where it happened in the file: one after the text's end is no
// failure. Memory: at most 2 * threads pieces' lists at once, a buffer each.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "ItemSink.h"
#include "TextReader.h"

namespace lanxi {

struct SplitPlan {
    static constexpr std::uint64_t kDefaultPieceSize = std::uint64_t{8} << 20;

    int threads = 2;  // helper threads that extract; the caller joins
    std::uint64_t pieceSize = kDefaultPieceSize;
    std::size_t bufferSize = TextReader::kDefaultBufferSize;

    // Whether a file of `size` bytes is worth splitting: a few pieces a
    // thread at least, so that starting threads is noise.
    bool Splits(std::uint64_t size) const { return threads > 1 && size / pieceSize >= 4; }
};

// Index of the first CR or LF in data[from, n), or n.
std::size_t FirstLineBreak(const char* data, std::size_t from, std::size_t n);

// Feeds `extractor` the text of `reader` up to the first line start at or
// after `cutFrom` (an offset in the reader's part; at least 1), or to the
// end. False when a zero byte ended the text.
template <class Extractor>
bool FeedToLineStart(TextReader& reader, Extractor& extractor, std::uint64_t cutFrom) {
    std::uint64_t at = 0;
    for (auto piece = reader.Next(); !piece.empty(); piece = reader.Next()) {
        std::size_t n = piece.size;
        bool more = piece.more;
        // The line start is just after a break at cutFrom - 1 or later.
        if (at + n >= cutFrom) {
            const std::size_t from =
                at + 1 >= cutFrom ? 0 : static_cast<std::size_t>(cutFrom - 1 - at);
            const std::size_t lineBreak = FirstLineBreak(piece.data, from, n);
            if (lineBreak < n) {
                n = lineBreak + 1;
                more = false;
            }
        }
        if (!extractor.Feed(piece.data, n, more)) return false;
        if (!more) return true;
        at += n;
    }
    return true;
}

// Feeds one piece: `reader` reads it from its first byte, `cutFrom` as
// above, `sink` is the piece's own; `startsText` for the piece at the file's
// start. False when a zero byte ended the text.
using PieceFeeder =
    std::function<bool(TextReader& reader, std::uint64_t cutFrom, ItemSink& sink, bool startsText)>;

// Splits the first `size` bytes of the regular file `fd` as above. False,
// having done nothing, when no helper thread could start: the caller then
// reads the file alone. Throws the failure of the first piece that failed
// before the text's end (IoError, WorkStopped, ...); a Stop of the calling
// thread's WorkControl reaches the helpers too.
bool ExtractInPieces(int fd, std::uint64_t size, const SplitPlan& plan, ItemSink& sink,
                     const PieceFeeder& feed);

}  // namespace lanxi
