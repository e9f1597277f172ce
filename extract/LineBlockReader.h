// Streams a file as blocks of whole lines, so that a search over gigabytes
// keeps a small, fixed buffer and never sees a line cut in two.
#pragma once

#include <cstddef>
#include <memory>
#include <span>

namespace lanxi {

class LineBlockReader {
public:
    static constexpr std::size_t kDefaultBlockSize = 256 * 1024;

    // Who ends the text at the first zero byte: the reader, or a caller that
    // finds zero bytes anyway in its own pass over each block (the extractors).
    enum class ZeroByte { EndsText, LeftToCaller };

    // Reads from `fd` (not owned, not closed). `blockSize` is the starting
    // buffer size; a single line longer than it makes the buffer grow to hold it.
    explicit LineBlockReader(int fd, std::size_t blockSize = kDefaultBlockSize,
                             ZeroByte zeroByte = ZeroByte::EndsText);

    // The next block: whole lines, each ending with its CR or LF, except that
    // the file's last line may have none. A CR LF pair may be split between two
    // blocks (harmless to the extractors: an empty line yields nothing).
    // With ZeroByte::EndsText nothing from the first zero byte of the file on
    // is ever returned; otherwise zero bytes are handed out like any other.
    // The block may be modified in place.
    // An empty span means the end. Throws IoError when reading fails.
    std::span<char> Next();

private:
    void Grow();

    int fd_;
    std::unique_ptr<char[]> buffer_;
    std::size_t capacity_;
    std::size_t filled_ = 0;     // bytes held, from the front of the buffer
    std::size_t handedOut_ = 0;  // length of the block last returned
    std::size_t searched_ = 0;   // bytes of the held tail known to have no line break
    bool done_ = false;
    ZeroByte zeroByte_;
};

}  // namespace lanxi
