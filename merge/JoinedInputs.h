// Reads input files one after another into one block of memory, byte for
// byte, with nothing put between them.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lanxi {

struct FailedInput {
    std::string path;
    std::string reason;  // "<action>：<reason>", as IoError::what()
};

class JoinedInputs {
public:
    // Reads `paths` in order. Joining stops at the first input that cannot
    // be opened or read; what was read before (that input's readable part
    // included) stays, and `failure()` names the input. Nothing from the
    // first zero byte on is kept, since the text ends there, but the inputs
    // after it are still read through so that their failures are reported.
    // Throws std::bad_alloc when memory runs out.
    explicit JoinedInputs(const std::vector<std::string>& paths);

    std::string_view text() const { return {bytes_.get(), size_}; }
    const std::optional<FailedInput>& failure() const { return failure_; }

private:
    struct Free {
        void operator()(char* bytes) const { std::free(bytes); }
    };

    void Append(int fd, bool& textEnded);
    void Reserve(std::size_t wanted);

    std::unique_ptr<char, Free> bytes_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
    std::optional<FailedInput> failure_;
};

}  // namespace lanxi
