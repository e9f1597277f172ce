// Streams a file's bytes in pieces of one fixed buffer, so that memory stays
// the same whatever the length of its lines: a line longer than the buffer
// arrives in several pieces.
//
// Pieces are cut wherever the buffer ends: inside a line, a CR LF pair, a
// character or an address. To let a scanner see a two-byte pattern across a
// cut, every piece but the last is followed by one byte of lookahead, which
// is also the first byte of the next piece.
//
// The reader does not look for zero bytes: a scanner that stops at the first
// one reads nothing past the buffer that holds it (one read() per piece).
//
// What a scanner reads again comes from the file; a pipe cannot give it
// back, so from one the reader keeps the last kLookBack bytes before the
// current piece (and the piece itself), and only a read further back fails.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace lanxi {

class TextReader {
public:
    static constexpr std::size_t kDefaultBufferSize = 256 * 1024;
    // How far back before the current piece a pipe can be read again: far
    // beyond any real address, whose local part the e-mail rules may read
    // again (EmailExtractor::kLongestLocalPart).
    static constexpr std::size_t kLookBack = std::size_t{1} << 20;

    // Reads from `fd` (not owned, not closed) from its current position.
    // `bufferSize` is at least 2: one byte of a piece and its lookahead.
    explicit TextReader(int fd, std::size_t bufferSize = kDefaultBufferSize);

    // A regular file read from its start, `size` bytes long when it was
    // opened. Thousands of small files are read one after another: knowing
    // the size spares, for each, the call that asks for its position and the
    // read that would only find its end. A file that has grown since is read
    // as far as `size`; one that has shrunk, to its end.
    struct WholeFile {
        std::uint64_t size;
    };
    TextReader(int fd, WholeFile file, std::size_t bufferSize = kDefaultBufferSize);

    // Part of a regular file: at most `size` bytes from `offset`, read by
    // position (pread), so that readers of other parts may share the
    // descriptor. ReadAt counts from `offset`. Next serves Stop but notes no
    // progress, which the parts do not know of one another.
    struct Part {
        std::uint64_t offset;
        std::uint64_t size;
    };
    TextReader(int fd, Part part, std::size_t bufferSize = kDefaultBufferSize);
    // A reader made for a Part reads `part` from now on, in the same buffer
    // (a large buffer allocated and freed by each of several threads costs
    // the system more than reading into it).
    void Reposition(Part part);

    struct Piece {
        const char* data = nullptr;
        std::size_t size = 0;
        // The file goes on: data[size] may be read, and is data[0] of the next piece.
        bool more = false;
        bool empty() const { return size == 0; }
    };

    // The next piece; an empty piece at the end of the file. The bytes stay
    // valid until the next call. Throws IoError when reading fails.
    Piece Next();

    // Reads `n` bytes at `offset` of the file anew (the offset counted from
    // where this reader began), for a scanner that needs part of an earlier
    // piece or of the current one. Throws IoError, also when the file has
    // shrunk meanwhile, or, from a pipe, when the bytes lie more than
    // kLookBack before the current piece.
    void ReadAt(std::uint64_t offset, char* out, std::size_t n) const;

private:
    void KeepForLookBack(const char* data, std::size_t n);

    int fd_;
    std::uint64_t origin_;  // the file position of the first byte
    std::unique_ptr<char[]> buffer_;
    std::size_t capacity_;
    std::size_t filled_ = 0;  // bytes held, from the front of the buffer
    bool lookahead_ = false;  // the last byte held was handed out as a lookahead
    bool ended_ = false;
    std::uint64_t size_ = UINT64_MAX;  // the whole file's, when known
    std::uint64_t left_ = UINT64_MAX;  // bytes still to read, when the size is known
    std::uint64_t read_ = 0;
    bool positioned_ = false;  // a Part: read by position

    // From a pipe: the bytes handed out, the last ones kept in a ring.
    std::unique_ptr<char[]> kept_;
    std::size_t keptCapacity_ = 0;
    std::uint64_t handedOut_ = 0;  // offset of the byte after the last one handed out
};

// Feeds `scanner` (an extractor) every piece, until the file ends or the
// scanner's Feed returns false (a zero byte ended the text).
template <class Scanner>
void FeedAll(TextReader& reader, Scanner& scanner) {
    for (auto piece = reader.Next(); !piece.empty(); piece = reader.Next()) {
        if (!scanner.Feed(piece.data, piece.size, piece.more) || !piece.more) return;
    }
}

}  // namespace lanxi
