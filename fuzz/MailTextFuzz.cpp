// Fuzz target over the mail reader (GMime underneath), attachments read as
// text: a damaged or hostile mail (parts nested without end, broken
// encodings) may be refused with a DocumentError; it must not crash, hang or
// hand on text that is not whole UTF-8.
#include <cstdint>
#include <string>

#include "DocumentFuzzChecks.h"
#include "document/readers/MailText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const lanxi::UniqueFd fd = lanxi::fuzzing::FileOf(data, size);
    lanxi::fuzzing::CheckedSink sink;
    const lanxi::document::MemberReader attachments = [](int member, const std::string&, int,
                                                         lanxi::document::TextSink& out) {
        lanxi::fuzzing::ReadMemberAsText(member, out);
    };
    try {
        lanxi::document::ReadMailText(fd.get(), sink, attachments, 0);
    } catch (const lanxi::document::DocumentError&) {
    }
    return 0;
}
