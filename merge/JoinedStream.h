// The joined text of a merge too large to hold at once, handed out in
// chunks of whole lines. It follows the rules of JoinedInputs exactly (the
// order of the inputs, nothing put between them, each input's encoding and
// byte order mark, the first zero byte, failing inputs), so that the lines
// of all chunks, in order, are the lines of the joined text, each read in
// the same encoding.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "JoinedInputs.h"
#include "LineEntry.h"
#include "base/InputFile.h"

namespace lanxi {

class JoinedStream {
public:
    // Chunks of about `chunkBytes` (at least one byte): a chunk holds more
    // when one line is longer, or when an input's encoding is still being
    // decided (up to kEncodingProbeBytes of it).
    JoinedStream(std::vector<std::string> paths, std::size_t chunkBytes);
    static JoinedStream OfTexts(const std::vector<std::string_view>& texts, std::size_t chunkBytes);
    ~JoinedStream();
    JoinedStream(JoinedStream&&) noexcept;
    JoinedStream& operator=(JoinedStream&&) = delete;

    // Moves on to the next chunk; false when the text is done. A chunk ends
    // just after a line break (never between the CR and the LF of one, even
    // when they lie in two inputs) or at the end of the text. Throws
    // std::bad_alloc when memory runs out.
    bool Next();

    // The current chunk and where its inputs' texts begin (for CutLines):
    // valid until the next call of Next().
    std::string_view chunk() const { return {bytes_.get(), chunkEnd_}; }
    const std::vector<EncodedPart>& parts() const { return chunkParts_; }

    // The size of the chunks after the current one (at least one byte).
    void SetChunkBytes(std::size_t chunkBytes) {
        chunkBytes_ = std::max<std::size_t>(1, chunkBytes);
    }

    // A line longer than `bytes` (counted while it is read, so memory never
    // holds much more of it) fails the input it ends in with `reason`, and
    // ends the text there. No limit by default.
    void SetLongestLine(std::size_t bytes, std::string reason) {
        longestLine_ = bytes;
        longLineReason_ = std::move(reason);
    }

    // How the join ended; complete once Next() has returned false.
    const JoinOutcome& outcome() const { return outcome_; }

private:
    struct Free {
        void operator()(char* bytes) const;
    };

    JoinedStream(std::size_t chunkBytes);

    // Reads more of the current input, opening it when needed, or moves on
    // to the next input; sets done_ when nothing is left to read.
    void ReadMore();
    // Reads up to `room` bytes of the current input into the end of the
    // text; 0 at its end.
    std::size_t ReadInput(char* into, std::size_t room);
    void OpenInput();
    void EndInput();
    void Decide();
    // Opens the inputs after a zero byte, only to report a missing one.
    void CheckRemainingInputs();
    void Fail(const std::string& reason);
    std::size_t CompleteLinesEnd();
    // The bytes held of the line not yet ended.
    std::size_t OpenLineBytes();
    void Reserve(std::size_t wanted);

    std::vector<std::string> paths_;
    std::vector<std::string_view> texts_;
    bool fromTexts_ = false;
    std::size_t chunkBytes_;

    std::unique_ptr<char, Free> bytes_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
    std::size_t chunkEnd_ = 0;
    std::vector<EncodedPart> parts_;       // of bytes_, from 0 to size_
    std::vector<EncodedPart> chunkParts_;  // those of the current chunk

    std::size_t input_ = 0;       // the input being read
    bool inputOpen_ = false;      // its file or text has been opened
    std::size_t inputBegin_ = 0;  // where its text begins in bytes_
    bool decided_ = false;        // its encoding is known (and its mark dropped)
    std::optional<InputFile> file_;
    std::size_t textAt_ = 0;    // how much of the current text has been read
    std::uint64_t fileAt_ = 0;  // how much of the current file has been read
    bool done_ = false;         // nothing more to read
    // bytes_[0, searched_) were looked at for line breaks; the last one found ends at linesEnd_.
    std::size_t searched_ = 0;
    std::size_t linesEnd_ = 0;
    std::size_t longestLine_ = SIZE_MAX;
    std::string longLineReason_;
    JoinOutcome outcome_;
};

}  // namespace lanxi
