// Fuzz target over the web page reader: any bytes, in any declared charset,
// must give whole UTF-8 without zero bytes, in time linear in the input.
#include <cstdint>

#include "DocumentFuzzChecks.h"
#include "document/readers/HtmlText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const lanxi::UniqueFd fd = lanxi::fuzzing::FileOf(data, size);
    lanxi::fuzzing::CheckedSink sink;
    lanxi::document::ReadHtmlText(fd.get(), sink);
    return 0;
}
