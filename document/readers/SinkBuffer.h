// Gathers a reader's UTF-8 output and hands it to a TextSink in large
// pieces, each ending between characters as the sink's contract asks, even
// when what was appended ends inside one.
#pragma once

#include <string>
#include <string_view>

#include "TextSink.h"

namespace lanxi::document {

class SinkBuffer : public TextSink {
public:
    explicit SinkBuffer(TextSink& sink) : sink_(sink) {}
    ~SinkBuffer() override = default;  // what is left must be Flush()ed: Put may throw
    SinkBuffer(const SinkBuffer&) = delete;
    SinkBuffer& operator=(const SinkBuffer&) = delete;

    void Append(std::string_view utf8) {
        text_.append(utf8);
        if (text_.size() >= kPiece) PutWhole();
    }
    void Append(char c) {
        text_.push_back(c);
        if (text_.size() >= kPiece) PutWhole();
    }
    // Ends the current unit of text with '\n' unless it has just been ended
    // (or nothing was written yet), so that units never join.
    void EndLine();
    // Puts everything; a character left cut at the very end is dropped.
    void Flush();
    // What another reader (of a part, of a member) puts goes in line, so
    // that EndLine() knows how its text ended.
    void Put(std::string_view utf8) override { Append(utf8); }

private:
    static constexpr std::size_t kPiece = 64 * 1024;
    void PutWhole();

    TextSink& sink_;
    std::string text_;
    char last_ = '\n';  // the last byte put to the sink
};

}  // namespace lanxi::document
