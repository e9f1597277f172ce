#include "JoinedInputs.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include "base/InputFile.h"
#include "base/IoError.h"
#include "base/TextEncoding.h"
#include "base/WorkControl.h"

namespace lanxi {
namespace {

constexpr std::size_t kReadPiece = 1 << 20;

}  // namespace

std::uint64_t TotalInputSize(const std::vector<std::string>& paths) {
    std::uint64_t total = 0;
    for (const std::string& path : paths) {
        struct stat st {};
        if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
            total += static_cast<std::uint64_t>(st.st_size);
        }
    }
    return total;
}

JoinedInputs::JoinedInputs(const std::vector<std::string>& paths) {
    // The inputs' sizes and one byte more, so that the joined text is
    // allocated once and the read that finds the end needs no growth.
    Reserve(static_cast<std::size_t>(TotalInputSize(paths)) + 1);
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const std::size_t begin = size_;
        try {
            const InputFile input(paths[i]);
            if (outcome_.endedBy) continue;
            const bool zero = Append(input);
            EndInput(begin);
            if (zero) outcome_.endedBy = i;
            ++outcome_.wholeInputs;
        } catch (const IoError& error) {
            EndInput(begin);
            outcome_.failure = FailedInput{i, paths[i], error.what()};
            return;
        }
    }
}

JoinedInputs JoinedInputs::OfTexts(const std::vector<std::string_view>& texts) {
    JoinedInputs joined;
    std::size_t total = 1;
    for (std::string_view text : texts) total += text.size();
    joined.Reserve(total);
    for (std::size_t i = 0; i < texts.size() && !joined.outcome_.endedBy; ++i) {
        const std::size_t begin = joined.size_;
        const std::string_view text = TextBeforeZero(texts[i]);
        std::memcpy(joined.bytes_.get() + begin, text.data(), text.size());
        joined.size_ += text.size();
        joined.EndInput(begin);
        if (text.size() < texts[i].size()) joined.outcome_.endedBy = i;
        ++joined.outcome_.wholeInputs;
    }
    return joined;
}

EncodedPart DecideInput(char* text, std::size_t begin, std::size_t& size) {
    char* const input = text + begin;
    const std::size_t length = size - begin;
    const TextEncoding encoding = DetectTextEncoding(std::string_view(input, length));
    if (std::string_view(input, length).starts_with(kUtf8ByteOrderMark)) {
        const std::size_t mark = kUtf8ByteOrderMark.size();
        std::memmove(input, input + mark, length - mark);
        size -= mark;
    }
    return EncodedPart{begin, encoding};
}

void JoinedInputs::EndInput(std::size_t begin) {
    parts_.push_back(DecideInput(bytes_.get(), begin, size_));
    outcome_.encodings.push_back(parts_.back().encoding);
}

void JoinedInputs::Reserve(std::size_t wanted) {
    if (wanted <= capacity_) return;
    void* grown = std::realloc(bytes_.get(), wanted);
    if (grown == nullptr) throw std::bad_alloc();
    (void)bytes_.release();
    bytes_.reset(static_cast<char*>(grown));
    capacity_ = wanted;
}

bool JoinedInputs::Append(const InputFile& input) {
    const int fd = input.fd();
    const std::size_t begin = size_;
    for (;;) {
        PollWork();
        if (capacity_ == size_) Reserve(capacity_ + capacity_ / 2 + kReadPiece);
        char* into = bytes_.get() + size_;
        const ssize_t got = ::read(fd, into, std::min(kReadPiece, capacity_ - size_));
        if (got < 0) {
            if (errno == EINTR) continue;
            ThrowIoError("读取文件失败", errno);
        }
        if (got == 0) {
            if (static_cast<off_t>(size_ - begin) < input.Stat().st_size)
                throw IoError(kInputShrank);
            return false;
        }
        const auto length = static_cast<std::size_t>(got);
        if (const void* zero = std::memchr(into, 0, length)) {
            size_ += static_cast<std::size_t>(static_cast<const char*>(zero) - into);
            return true;
        }
        size_ += length;
    }
}

}  // namespace lanxi
