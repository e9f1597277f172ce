// Fuzz target over the PDF reader (poppler underneath): a damaged PDF may
// be refused with a DocumentError; it must not crash, hang or hand on text
// that is not whole UTF-8.
#include <cstdint>

#include "DocumentFuzzChecks.h"
#include "document/readers/PdfText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const lanxi::UniqueFd fd = lanxi::fuzzing::FileOf(data, size);
    lanxi::fuzzing::CheckedSink sink;
    try {
        lanxi::document::ReadPdfText(fd.get(), sink);
    } catch (const lanxi::document::DocumentError&) {
    }
    return 0;
}
