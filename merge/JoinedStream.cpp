#include "JoinedStream.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

#include "base/IoError.h"
#include "base/TextEncoding.h"

namespace lanxi {
namespace {

constexpr std::size_t kReadPiece = 1 << 20;
constexpr std::size_t kLeastRead = 64;

}  // namespace

void JoinedStream::Free::operator()(char* bytes) const {
    std::free(bytes);
}

JoinedStream::JoinedStream(std::size_t chunkBytes)
    : chunkBytes_(std::max<std::size_t>(1, chunkBytes)) {}

JoinedStream::JoinedStream(std::vector<std::string> paths, std::size_t chunkBytes)
    : JoinedStream(chunkBytes) {
    paths_ = std::move(paths);
}

JoinedStream JoinedStream::OfTexts(const std::vector<std::string_view>& texts,
                                   std::size_t chunkBytes) {
    JoinedStream stream(chunkBytes);
    stream.texts_ = texts;
    stream.fromTexts_ = true;
    return stream;
}

JoinedStream::~JoinedStream() = default;
JoinedStream::JoinedStream(JoinedStream&&) noexcept = default;

bool JoinedStream::Next() {
    if (chunkEnd_ > 0) {
        std::memmove(bytes_.get(), bytes_.get() + chunkEnd_, size_ - chunkEnd_);
        size_ -= chunkEnd_;
        // Lines that begin at the new start are read as the part they began in.
        std::vector<EncodedPart> rest;
        for (const EncodedPart& part : parts_) {
            if (part.start <= chunkEnd_) {
                rest.assign(1, EncodedPart{0, part.encoding});
            } else {
                rest.push_back(EncodedPart{part.start - chunkEnd_, part.encoding});
            }
        }
        parts_.swap(rest);
        inputBegin_ = std::max(inputBegin_, chunkEnd_) - chunkEnd_;
        chunkEnd_ = 0;
        searched_ = linesEnd_ = 0;
    }
    for (;;) {
        // Looked at after every read, which never reads far past the limit:
        // a long line fails however its bytes came in.
        if (OpenLineBytes() > longestLine_) {
            Fail(longLineReason_);
            size_ = 0;  // the merge fails: what was read of the line is of no use
        }
        if (done_) {
            chunkEnd_ = size_;
            break;
        }
        // A line that begins in an input needs that input's encoding.
        const bool undecided = inputOpen_ && !decided_ && size_ > inputBegin_;
        if (!undecided && size_ >= chunkBytes_) {
            chunkEnd_ = CompleteLinesEnd();
            if (chunkEnd_ > 0) break;
        }
        ReadMore();
    }
    chunkParts_.clear();
    for (const EncodedPart& part : parts_) {
        if (part.start < chunkEnd_) chunkParts_.push_back(part);
    }
    return chunkEnd_ > 0;
}

std::size_t JoinedStream::CompleteLinesEnd() {
    const char* bytes = bytes_.get();
    std::size_t limit = size_;
    // A CR at the end may be the first half of a CR LF still to be read.
    if (limit > 0 && bytes[limit - 1] == '\r') --limit;
    // Only the bytes read since the last look: a long line is read a piece
    // at a time, and looking over all of it each time would be quadratic.
    if (limit < searched_) searched_ = linesEnd_ = 0;
    const char* from = bytes + searched_;
    const void* lf = ::memrchr(from, '\n', limit - searched_);
    const void* cr = ::memrchr(from, '\r', limit - searched_);
    const char* last = std::max(static_cast<const char*>(lf), static_cast<const char*>(cr));
    if (last != nullptr) linesEnd_ = static_cast<std::size_t>(last - bytes) + 1;
    searched_ = limit;
    return linesEnd_;
}

std::size_t JoinedStream::OpenLineBytes() {
    if (size_ == 0) return 0;
    // A CR at the end may begin the line's break: it is not counted.
    const std::size_t end = bytes_.get()[size_ - 1] == '\r' ? size_ - 1 : size_;
    return end - std::min(end, CompleteLinesEnd());
}

void JoinedStream::ReadMore() {
    const std::size_t count = fromTexts_ ? texts_.size() : paths_.size();
    if (!inputOpen_) {
        if (input_ >= count) {
            done_ = true;
            return;
        }
        OpenInput();
        if (done_) return;
    }
    const std::size_t room = std::min(
        kReadPiece, size_ < chunkBytes_ ? chunkBytes_ - size_ : std::max(size_, kLeastRead));
    // The first chunk's room at once; more only for a long line.
    Reserve(std::max(size_ + std::max(room, kLeastRead), chunkBytes_ + kLeastRead));
    char* into = bytes_.get() + size_;
    std::size_t got = 0;
    try {
        // Up to one byte past the longest line, so that a longer one is
        // seen before its end is read.
        const std::size_t left = longestLine_ - OpenLineBytes();
        const std::size_t lineRoom = left == SIZE_MAX ? left : left + 1;
        got = ReadInput(into, std::min(capacity_ - size_, lineRoom));
    } catch (const IoError& error) {
        Fail(error.what());
        return;
    }
    if (got == 0) {
        // Cut short by another program: what is gone would be missing without a word.
        if (file_ && fileAt_ < static_cast<std::uint64_t>(file_->Stat().st_size)) {
            Fail(kInputShrank);
            return;
        }
        EndInput();
        ++outcome_.wholeInputs;
        ++input_;
        inputOpen_ = false;
        file_.reset();
        return;
    }
    if (const void* zero = std::memchr(into, 0, got)) {
        size_ += static_cast<std::size_t>(static_cast<const char*>(zero) - into);
        EndInput();
        ++outcome_.wholeInputs;
        outcome_.endedBy = input_;
        file_.reset();
        CheckRemainingInputs();
        done_ = true;
        return;
    }
    size_ += got;
    if (!decided_ && size_ - inputBegin_ > kEncodingProbeBytes) Decide();
}

void JoinedStream::OpenInput() {
    inputBegin_ = size_;
    decided_ = false;
    inputOpen_ = true;
    textAt_ = 0;
    fileAt_ = 0;
    if (fromTexts_) return;
    try {
        file_.emplace(paths_[input_]);
    } catch (const IoError& error) {
        Fail(error.what());
    }
}

std::size_t JoinedStream::ReadInput(char* into, std::size_t room) {
    if (fromTexts_) {
        const std::string_view text = texts_[input_].substr(textAt_, room);
        std::memcpy(into, text.data(), text.size());
        textAt_ += text.size();
        return text.size();
    }
    for (;;) {
        const ssize_t got = ::read(file_->fd(), into, room);
        if (got >= 0) {
            fileAt_ += static_cast<std::uint64_t>(got);
            return static_cast<std::size_t>(got);
        }
        if (errno != EINTR) ThrowIoError("读取文件失败", errno);
    }
}

void JoinedStream::Decide() {
    parts_.push_back(DecideInput(bytes_.get(), inputBegin_, size_));
    outcome_.encodings.push_back(parts_.back().encoding);
    decided_ = true;
}

void JoinedStream::EndInput() {
    if (!decided_) Decide();
}

void JoinedStream::Fail(const std::string& reason) {
    EndInput();
    outcome_.failure = FailedInput{input_, fromTexts_ ? std::string() : paths_[input_], reason};
    file_.reset();
    done_ = true;
}

void JoinedStream::CheckRemainingInputs() {
    for (std::size_t i = input_ + 1; i < paths_.size(); ++i) {
        try {
            const InputFile later(paths_[i]);
        } catch (const IoError& error) {
            outcome_.failure = FailedInput{i, paths_[i], error.what()};
            return;
        }
    }
}

void JoinedStream::Reserve(std::size_t wanted) {
    if (wanted <= capacity_) return;
    wanted = std::max(wanted, capacity_ + capacity_ / 2);
    void* grown = std::realloc(bytes_.get(), wanted);
    if (grown == nullptr) throw std::bad_alloc();
    (void)bytes_.release();
    bytes_.reset(static_cast<char*>(grown));
    capacity_ = wanted;
}

}  // namespace lanxi
