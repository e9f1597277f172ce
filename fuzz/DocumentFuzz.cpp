// Fuzz target over what e-mail and mobile mode make of a file: the kind its
// content shows, then its text (zip containers looked into, office parts
// streamed through the XML reader; an input of "@@name" parts is packed into
// a zip first: PackedParts.h), then the extractors over that text.
//
// A document may be refused with a DocumentError; nothing may crash, leak
// or hang, and the text of an office document or of UTF-16 text is valid
// UTF-8.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "PackedParts.h"
#include "base/TextEncoding.h"
#include "base/UniqueFd.h"
#include "document/DocumentKind.h"
#include "document/DocumentText.h"
#include "document/TextSpool.h"

namespace {

using lanxi::document::DocumentKind;

class CheckedText : public lanxi::document::TextSink {
public:
    explicit CheckedText(bool utf8) : utf8_(utf8) {}
    void Put(std::string_view text) override {
        if (utf8_ && lanxi::ValidUtf8Length(text) != text.size()) std::abort();
        spool.Put(text);
    }
    lanxi::document::TextSpool spool{4096};  // small, so that spilling is reached

private:
    bool utf8_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string input(reinterpret_cast<const char*>(data), size);
    if (input.rfind("@@", 0) == 0) input = lanxi::fuzzing::PackParts(input);
    const lanxi::UniqueFd fd(::memfd_create("document", MFD_CLOEXEC));
    if (!fd ||
        ::write(fd.get(), input.data(), input.size()) != static_cast<ssize_t>(input.size())) {
        return 0;
    }
    try {
        const DocumentKind kind = lanxi::document::SniffDocument(fd.get());
        const bool utf8 = kind == DocumentKind::Wordprocessing ||
                          kind == DocumentKind::Presentation ||
                          kind == DocumentKind::OpenDocument || kind == DocumentKind::Utf16Le ||
                          kind == DocumentKind::Utf16Be;
        CheckedText text(utf8);
        lanxi::document::ReadDocument(fd.get(), kind, text, 0);
        lanxi::ResultList items;
        std::int32_t found = 0;
        lanxi::ItemSink sink(items, found);
        text.spool.ExtractEmails(sink);
        text.spool.ExtractMobiles(sink);
    } catch (const lanxi::document::DocumentError&) {
    }
    return 0;
}
