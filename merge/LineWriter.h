// How every merge writes its result: each line in the result's one encoding,
// followed by CR LF.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "LineConverter.h"
#include "LineIdentity.h"
#include "MergeFiles.h"
#include "base/TextEncoding.h"

namespace lanxi {

inline constexpr std::string_view kMergedLineEnd = "\r\n";

// The encoding to write the merge in: the one asked for, or none (each
// line's own bytes) when the inputs read agree, or UTF-8 when they do not.
// Pure ASCII reads as code page 936 and is the same bytes in UTF-8: such an
// input beside UTF-8 ones makes them disagree, but none of its lines changes.
inline std::optional<TextEncoding> OutputEncoding(const MergeOptions& options,
                                                  const std::vector<TextEncoding>& inputs) {
    if (options.outputEncoding) return options.outputEncoding;
    for (const TextEncoding encoding : inputs) {
        if (encoding != inputs.front()) return TextEncoding::Utf8;
    }
    return std::nullopt;
}

// Writes each line, in the output's encoding when it has one, with CR LF,
// and notes whether any line's bytes changed on the way.
template <class Sink>
class LineWriter {
public:
    LineWriter(const std::optional<TextEncoding>& encoding, Sink& sink) : sink_(sink) {
        if (encoding) converter_.emplace(*encoding);
    }
    void Write(EncodedLine line) {
        if (!converter_) {
            sink_.Write(line.bytes);
        } else {
            const std::string_view bytes = converter_->Convert(line);
            converted_ = converted_ || (bytes.data() != line.bytes.data() && bytes != line.bytes);
            sink_.Write(bytes);
        }
        sink_.Write(kMergedLineEnd);
    }
    // The same, for a line that `endFollows` in memory (kMergedLineEnd
    // right after its bytes, as in a merge's own output): then the line
    // and its end go in one piece when nothing needs converting.
    void Write(EncodedLine line, bool endFollows) {
        if (endFollows && !converter_) {
            sink_.Write({line.bytes.data(), line.bytes.size() + kMergedLineEnd.size()});
        } else {
            Write(line);
        }
    }
    bool converted() const { return converted_; }

private:
    Sink& sink_;
    std::optional<LineConverter> converter_;
    bool converted_ = false;
};

}  // namespace lanxi
