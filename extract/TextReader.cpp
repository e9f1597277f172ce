/*
 * Hands out a file's bytes in pieces of one buffer, each piece but the last followed by a
 * lookahead byte that opens the next, and rereads earlier bytes on demand. Next reads with read
 * or, for a Part, with pread. ReadAt rereads by position, or from a pipe out of a ring that Next
 * fills with every piece it hands out.
 */
#include "TextReader.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "base/IoError.h"
#include "base/WorkControl.h"

namespace lanxi {

TextReader::TextReader(int fd, std::size_t bufferSize)
    : fd_(fd),
      buffer_(new char[bufferSize < 2 ? 2 : bufferSize]),
      capacity_(bufferSize < 2 ? 2 : bufferSize) {
    // A descriptor whose position cannot be asked counts from 0. For a pipe (ESPIPE), a ring of
    // kLookBack plus one buffer is kept, so ReadAt reaches kLookBack bytes before the current
    // piece as well as the piece itself.
    const off_t position = ::lseek(fd, 0, SEEK_CUR);
    origin_ = position < 0 ? 0 : static_cast<std::uint64_t>(position);
    if (position < 0 && errno == ESPIPE) keptCapacity_ = kLookBack + capacity_;
}

TextReader::TextReader(int fd, WholeFile file, std::size_t bufferSize)
    : fd_(fd),
      origin_(0),
      buffer_(new char[bufferSize < 2 ? 2 : bufferSize]),
      capacity_(bufferSize < 2 ? 2 : bufferSize),
      size_(file.size),
      left_(file.size) {}

TextReader::TextReader(int fd, Part part, std::size_t bufferSize)
    : fd_(fd),
      origin_(part.offset),
      buffer_(new char[bufferSize < 2 ? 2 : bufferSize]),
      capacity_(bufferSize < 2 ? 2 : bufferSize),
      size_(part.size),
      left_(part.size),
      positioned_(true) {}

void TextReader::Reposition(Part part) {
    origin_ = part.offset;
    size_ = left_ = part.size;
    read_ = 0;
    filled_ = 0;
    lookahead_ = false;
    ended_ = false;
}

TextReader::Piece TextReader::Next() {
    // A piece is a fraction of a second's work at most: the window's Stop
    // and its progress line are served here.
    if (positioned_) {
        PollWork();
    } else {
        // Progress is the bytes read so far, capped at the known size; an unknown size reports a
        // total of 0.
        PollWork(size_ == UINT64_MAX ? read_ : std::min(read_, size_),
                 size_ == UINT64_MAX ? 0 : size_);
    }
    char* buf = buffer_.get();
    if (lookahead_) {
        // The previous piece's lookahead byte becomes this piece's first byte, so no byte is
        // handed out twice or skipped.
        buf[0] = buf[filled_ - 1];
        filled_ = 1;
    } else {
        filled_ = 0;
    }
    lookahead_ = false;
    // One read per piece (two at the very end): at least one byte to hand
    // out and one to look ahead, unless the file ends.
    while (!ended_ && filled_ < 2) {
        if (left_ == 0) {
            ended_ = true;
            break;
        }
        const std::size_t room = capacity_ - filled_;
        const std::size_t want = left_ < room ? static_cast<std::size_t>(left_) : room;
        const ssize_t got =
            positioned_ ? ::pread(fd_, buf + filled_, want, static_cast<off_t>(origin_ + read_))
                        : ::read(fd_, buf + filled_, want);
        if (got < 0) {
            if (errno == EINTR) continue;
            ThrowIoError("读取文件失败", errno);
        }
        if (got == 0) {
            ended_ = true;
            break;
        }
        filled_ += static_cast<std::size_t>(got);
        read_ += static_cast<std::uint64_t>(got);
        if (left_ != UINT64_MAX) left_ -= static_cast<std::uint64_t>(got);
    }
    // Example with an 8-byte buffer and a 20-byte file: the first piece is bytes 0 to 6, with byte
    // 7 as its lookahead; the next piece starts at byte 7.
    const Piece piece = ended_ ? Piece{buf, filled_, false} : Piece{buf, filled_ - 1, true};
    lookahead_ = !ended_;
    if (keptCapacity_ > 0) KeepForLookBack(piece.data, piece.size);
    return piece;
}

void TextReader::KeepForLookBack(const char* data, std::size_t n) {
    if (n == 0) return;
    if (!kept_) kept_.reset(new char[keptCapacity_]);
    // A piece is never longer than the ring: at most two copies.
    const auto at = static_cast<std::size_t>(handedOut_ % keptCapacity_);
    const std::size_t first = std::min(n, keptCapacity_ - at);
    std::memcpy(kept_.get() + at, data, first);
    std::memcpy(kept_.get(), data + first, n - first);
    handedOut_ += n;
}

void TextReader::ReadAt(std::uint64_t offset, char* out, std::size_t n) const {
    if (keptCapacity_ > 0) {
        // The ring holds only the last keptCapacity_ bytes handed out; anything older is gone.
        const std::uint64_t oldest =
            handedOut_ - std::min<std::uint64_t>(handedOut_, keptCapacity_);
        if (offset < oldest) {
            throw IoError("读取文件失败：管道中的地址太长（超过 1 MiB），无法回读，请改用文件");
        }
        if (offset + n > handedOut_) throw IoError("读取文件失败：文件在读取时变短了");
        for (std::size_t done = 0; done < n;) {
            const auto at = static_cast<std::size_t>((offset + done) % keptCapacity_);
            const std::size_t step = std::min(n - done, keptCapacity_ - at);
            std::memcpy(out + done, kept_.get() + at, step);
            done += step;
        }
        return;
    }
    // pread may return fewer bytes than asked, so the loop goes on until all n are read; a return
    // of 0 means the file has shrunk.
    while (n > 0) {
        const ssize_t got = ::pread(fd_, out, n, static_cast<off_t>(origin_ + offset));
        if (got < 0) {
            if (errno == EINTR) continue;
            ThrowIoError("读取文件失败", errno);
        }
        if (got == 0) throw IoError("读取文件失败：文件在读取时变短了");
        out += got;
        offset += static_cast<std::uint64_t>(got);
        n -= static_cast<std::size_t>(got);
    }
}

}  // namespace lanxi
