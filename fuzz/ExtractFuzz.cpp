// Fuzz target over the text model and both extractors. The same bytes go
// three ways, which must agree: split into lines and scanned line by line;
// scanned as one block; streamed through LineBlockReader in tiny blocks,
// the extractor finding the zero byte that ends the text.
// Every item must also have the shape its extractor promises.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "extract/EmailExtractor.h"
#include "extract/LineBlockReader.h"
#include "extract/MobileExtractor.h"
#include "extract/TextModel.h"

namespace {

using lanxi::ItemSink;
using lanxi::ResultList;

std::vector<std::string> Items(const ResultList& list) {
    std::vector<std::string> items;
    for (std::size_t i = 0; i < list.size(); ++i) items.emplace_back(list[i]);
    return items;
}

void Check(bool condition) {
    if (!condition) std::abort();
}

template <class Extractor, class ExtractLines>
std::vector<std::string> Agree(const std::string& bytes, ExtractLines extractLines) {
    ResultList byLine, byBlock, byStream;
    std::int32_t c1 = 0, c2 = 0, c3 = 0;
    {
        ItemSink sink(byLine, c1);
        extractLines(lanxi::SplitLines(bytes), sink);
    }
    {
        ItemSink sink(byBlock, c2);
        Extractor extractor(sink);
        Check(extractor.ScanBlock(bytes.data(), bytes.size()) ==
              (bytes.find('\0') == std::string::npos));
    }
    {
        ItemSink sink(byStream, c3);
        Extractor extractor(sink);
        int fd = ::memfd_create("fuzz", 0);
        Check(fd >= 0);
        Check(::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()));
        ::lseek(fd, 0, SEEK_SET);
        // The reader leaves zero bytes to the extractor, as a run does.
        lanxi::LineBlockReader reader(fd, 8, lanxi::LineBlockReader::ZeroByte::LeftToCaller);
        for (auto b = reader.Next(); !b.empty(); b = reader.Next()) {
            if (!extractor.ScanBlock(b.data(), b.size())) break;
        }
        ::close(fd);
    }
    const auto items = Items(byLine);
    Check(items == Items(byBlock));
    Check(items == Items(byStream));
    Check(c1 == static_cast<std::int32_t>(items.size()));
    return items;
}

bool IsAddressChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '&' ||
           c == '.';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    for (const std::string& item : Agree<lanxi::EmailExtractor>(bytes, lanxi::ExtractEmails)) {
        const std::size_t at = item.find('@');
        Check(at != std::string::npos && at > 0 && item.find('@', at + 1) == std::string::npos);
        const std::size_t domain = item.size() - at - 1;
        Check(domain >= 5 && domain <= 39);
        for (char c : item) Check(c == '@' || IsAddressChar(c));
    }
    for (const std::string& item : Agree<lanxi::MobileExtractor>(bytes, lanxi::ExtractMobiles)) {
        Check(item.size() == 11 && item[0] == '1' && item[1] >= '3' && item[1] <= '9');
        for (char c : item) Check(c >= '0' && c <= '9');
    }
    return 0;
}
