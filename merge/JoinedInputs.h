// Reads input files one after another into one block of memory, byte for
// byte, with nothing put between them, and notes each input's encoding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "LineEntry.h"
#include "base/TextEncoding.h"

namespace lanxi {

class InputFile;

// The reason an input fails when it ends before the size it had when it was
// opened: another program cut it while the merge read it, and what is
// missing would be missing from the result without a word.
inline constexpr const char* kInputShrank = "读取文件失败：文件在读取时变短了";

struct FailedInput {
    std::size_t index = 0;  // in the list of paths
    std::string path;
    std::string reason;  // "<action>：<reason>", as IoError::what()
};

// How a join of inputs ended, as much as decides whether an output among the
// inputs may be replaced (ReasonToKeepOutput).
struct JoinOutcome {
    std::optional<FailedInput> failure;
    // How many inputs, from the first, have their whole text in the joined
    // text: an input cut short by a failure, or starting after the zero byte
    // that ended the text, is not among them.
    std::size_t wholeInputs = 0;
    // The index of the input whose zero byte ended the text, if one did.
    std::optional<std::size_t> endedBy;
    // The encoding of each input read into the text, in their order.
    std::vector<TextEncoding> encodings;
};

// Decides the encoding of the input whose text is text[begin, size) (all of
// it, or more than its first kEncodingProbeBytes) and drops its byte order
// mark, making `size` smaller; returns where the input's lines begin.
EncodedPart DecideInput(char* text, std::size_t begin, std::size_t& size);

// The sum of the sizes of those of `paths` that are regular files now.
std::uint64_t TotalInputSize(const std::vector<std::string>& paths);

class JoinedInputs {
public:
    // Reads `paths` in order, each opened as an InputFile, so that anything
    // but a regular file fails at once instead of blocking or never ending.
    // Joining stops at the first input that cannot be opened or read, or
    // that ends before the size it had when opened (kInputShrank); what was
    // read before (that input's readable part included) stays, and
    // `failure()` names the input. The text ends at its first zero byte, so
    // reading stops there; the inputs after it are still opened (and not
    // read) so that a missing one is reported as before.
    //
    // Each input's encoding is decided from its own text (DetectTextEncoding,
    // over the part read when it failed). A UTF-8 byte order mark at an
    // input's start marks it as UTF-8 and is left out of the text: it is no
    // part of the first line, and in the joined text it would stand between
    // lines.
    // Throws std::bad_alloc when memory runs out.
    explicit JoinedInputs(const std::vector<std::string>& paths);

    // The same over texts already in memory, as if each were a file's bytes.
    static JoinedInputs OfTexts(const std::vector<std::string_view>& texts);

    std::string_view text() const { return {bytes_.get(), size_}; }
    const std::optional<FailedInput>& failure() const { return outcome_.failure; }
    const JoinOutcome& outcome() const { return outcome_; }

    // Where each input's text begins in text(), with its encoding, in the
    // order of the inputs (for CutLines).
    const std::vector<EncodedPart>& parts() const { return parts_; }

private:
    struct Free {
        void operator()(char* bytes) const { std::free(bytes); }
    };

    JoinedInputs() = default;

    // Reads `input` to its end or its first zero byte; true at a zero byte.
    // Throws IoError when reading fails or ends short of the input's size.
    bool Append(const InputFile& input);
    // Notes the encoding of the input whose text begins at `begin`.
    void EndInput(std::size_t begin);
    void Reserve(std::size_t wanted);

    std::unique_ptr<char, Free> bytes_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
    JoinOutcome outcome_;
    std::vector<EncodedPart> parts_;
};

}  // namespace lanxi
