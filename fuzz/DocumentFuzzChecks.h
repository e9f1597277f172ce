// What every fuzz target over a document reader checks of the text it is
// handed: whole UTF-8 characters in every piece and no zero byte, since the
// extractors take a zero byte for the end of the text. And the input as a
// file, as the readers take it.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/TextEncoding.h"
#include "base/UniqueFd.h"
#include "document/readers/TextSink.h"

namespace lanxi::fuzzing {

class CheckedSink : public document::TextSink {
public:
    void Put(std::string_view utf8) override {
        if (ValidUtf8Length(utf8) != utf8.size()) std::abort();
        if (utf8.find('\0') != std::string_view::npos) std::abort();
        bytes += utf8.size();
    }
    std::size_t bytes = 0;
};

inline UniqueFd FileOf(const std::uint8_t* data, std::size_t size) {
    UniqueFd fd(::memfd_create("fuzz", 0));
    if (!fd || ::write(fd.get(), data, size) != static_cast<ssize_t>(size)) std::abort();
    ::lseek(fd.get(), 0, SEEK_SET);
    return fd;
}

// Members read as text, up to the first megabyte.
inline void ReadMemberAsText(int fd, document::TextSink& sink) {
    char buffer[4096];
    std::size_t total = 0;
    ssize_t got = 0;
    while (total < (1u << 20) && (got = ::read(fd, buffer, sizeof buffer)) > 0) {
        total += static_cast<std::size_t>(got);
        std::string_view text(buffer, static_cast<std::size_t>(got));
        text = text.substr(0, ValidUtf8Length(text));
        text = text.substr(0, text.find('\0'));
        sink.Put(text);
    }
}

}  // namespace lanxi::fuzzing
