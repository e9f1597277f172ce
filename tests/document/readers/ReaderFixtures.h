// What the tests of the document readers share: files made from strings,
// a sink that keeps the text, and a reader of members that takes every
// member for plain UTF-8 text.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "base/UniqueFd.h"
#include "document/readers/TextSink.h"

namespace lanxi::document::testing {

class StringSink : public TextSink {
public:
    void Put(std::string_view utf8) override { text.append(utf8); }
    std::string text;
};

inline UniqueFd FileOf(std::string_view bytes) {
    UniqueFd fd(::memfd_create("fixture", 0));
    if (!fd || ::write(fd.get(), bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
        throw std::runtime_error("memfd");
    ::lseek(fd.get(), 0, SEEK_SET);
    return fd;
}

inline std::string ReadAll(int fd) {
    std::string bytes;
    char buffer[4096];
    ssize_t got = 0;
    while ((got = ::read(fd, buffer, sizeof buffer)) > 0) bytes.append(buffer, got);
    return bytes;
}

// Reads members as text, and notes each member's name and depth.
struct PlainMembers {
    struct Member {
        std::string name;
        int depth;
    };
    std::vector<Member> seen;

    MemberReader Reader() {
        return [this](int fd, const std::string& name, int depth, TextSink& sink) {
            seen.push_back({name, depth});
            sink.Put(ReadAll(fd));
            sink.Put("\n");
        };
    }
};

}  // namespace lanxi::document::testing
