// Fuzz target over the archive reader (libarchive underneath). A member that
// starts like a zip or gzip file is read as an archive again, so that the
// bounds on nesting are reached; other members are read as text. A damaged
// archive may be refused with a DocumentError; it must not crash, hang or
// hand on text that is not whole UTF-8.
#include <cstdint>
#include <functional>
#include <string>

#include "DocumentFuzzChecks.h"
#include "document/readers/ArchiveText.h"

namespace {

bool LooksLikeArchive(int fd) {
    char start[2] = {};
    return ::pread(fd, start, 2, 0) == 2 &&
           ((start[0] == 'P' && start[1] == 'K') || (start[0] == '\x1F' && start[1] == '\x8B'));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const lanxi::UniqueFd fd = lanxi::fuzzing::FileOf(data, size);
    lanxi::fuzzing::CheckedSink sink;
    lanxi::document::MemberReader members;
    members = [&members](int member, const std::string&, int depth,
                         lanxi::document::TextSink& out) {
        if (LooksLikeArchive(member)) {
            lanxi::document::ReadArchiveText(member, out, members, depth);
        } else {
            lanxi::fuzzing::ReadMemberAsText(member, out);
        }
    };
    try {
        lanxi::document::ReadArchiveText(fd.get(), sink, members, 0);
    } catch (const lanxi::document::DocumentError&) {
    }
    return 0;
}
