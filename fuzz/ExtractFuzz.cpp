// Fuzz target over the text model and both extractors. The same bytes go
// several ways, which must agree: split into lines and scanned line by line
// (the reference); fed as one piece; fed in pieces of 1, 2, 7 and 67 bytes,
// so that nearly every line is cut, most of them many times, and a run of
// address characters longer than what a cut keeps of it (64 bytes) has to be
// read again; and streamed from a file through TextReader in pieces of 7
// bytes, as a run reads, the extractor finding the zero byte that ends the
// text; and split at line starts over threads in pieces of 1, 5 and 64
// bytes, read 8 bytes at a time, as a run reads a large file on several
// cores. E-mail goes these ways once reading the bytes as code page 936 and
// once as UTF-8. Every item must also have the shape its extractor promises.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/TextLines.h"
#include "extract/EmailExtractor.h"
#include "extract/MobileExtractor.h"
#include "extract/SplitExtraction.h"
#include "extract/TextReader.h"

namespace {

using lanxi::ItemSink;
using lanxi::ResultList;
using Encoding = lanxi::EmailExtractor::Text;

std::vector<std::string> Items(const ResultList& list) {
    std::vector<std::string> items;
    for (std::size_t i = 0; i < list.size(); ++i) items.emplace_back(list[i]);
    return items;
}

void Check(bool condition) {
    if (!condition) std::abort();
}

bool HasZero(const std::string& bytes) {
    return bytes.find('\0') != std::string::npos;
}

// Both extractors made the same way; only e-mail reads a long local part
// again and knows encodings.
template <class Extractor, class ReadBack>
Extractor Make(ItemSink& sink, ReadBack readBack, Encoding encoding) {
    if constexpr (std::is_same_v<Extractor, lanxi::EmailExtractor>) {
        return Extractor(sink, readBack, encoding);
    } else {
        return Extractor(sink);
    }
}

// Feeds `bytes` in pieces of `size` bytes, each with its lookahead.
template <class Extractor>
std::vector<std::string> Pieces(const std::string& bytes, std::size_t size, Encoding encoding) {
    ResultList list;
    std::int32_t found = 0;
    ItemSink sink(list, found);
    auto extractor = Make<Extractor>(
        sink,
        [&bytes](std::uint64_t at, char* out, std::size_t n) {
            Check(at + n <= bytes.size());
            std::memcpy(out, bytes.data() + at, n);
        },
        encoding);
    bool goesOn = true;
    std::size_t at = 0;
    do {
        const std::size_t n = std::min(size, bytes.size() - at);
        const bool more = at + n < bytes.size();
        goesOn = extractor.Feed(bytes.data() + at, n, more);
        at += n;
        if (!more) break;
    } while (goesOn);
    Check(goesOn == !HasZero(bytes));
    Check(found == static_cast<std::int32_t>(list.size()));
    return Items(list);
}

// A file holding `bytes`, positioned at its end.
int MemoryFile(const std::string& bytes) {
    const int fd = ::memfd_create("fuzz", 0);
    Check(fd >= 0);
    Check(::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()));
    return fd;
}

template <class Extractor>
std::vector<std::string> Streamed(const std::string& bytes, Encoding encoding) {
    ResultList list;
    std::int32_t found = 0;
    ItemSink sink(list, found);
    const int fd = MemoryFile(bytes);
    ::lseek(fd, 0, SEEK_SET);
    lanxi::TextReader reader(fd, 8);
    auto extractor = Make<Extractor>(
        sink, [&reader](std::uint64_t at, char* out, std::size_t n) { reader.ReadAt(at, out, n); },
        encoding);
    lanxi::FeedAll(reader, extractor);
    ::close(fd);
    return Items(list);
}

template <class Extractor>
std::vector<std::string> Split(const std::string& bytes, std::uint64_t pieceSize,
                               Encoding encoding) {
    ResultList list;
    std::int32_t found = 0;
    ItemSink sink(list, found);
    const int fd = MemoryFile(bytes);
    const lanxi::SplitPlan plan{.threads = 2, .pieceSize = pieceSize, .bufferSize = 8};
    Check(lanxi::ExtractInPieces(fd, bytes.size(), plan, sink,
                                 [encoding](lanxi::TextReader& part, std::uint64_t cutFrom,
                                            ItemSink& partSink, bool startsText) {
                                     auto extractor = Make<Extractor>(
                                         partSink,
                                         [&part](std::uint64_t at, char* out, std::size_t n) {
                                             part.ReadAt(at, out, n);
                                         },
                                         encoding);
                                     if (!startsText) extractor.BeginAfterLineBreak();
                                     return lanxi::FeedToLineStart(part, extractor, cutFrom);
                                 }));
    ::close(fd);
    Check(found == static_cast<std::int32_t>(list.size()));
    return Items(list);
}

template <class Extractor, class ExtractLines>
std::vector<std::string> Agree(const std::string& bytes, ExtractLines extractLines,
                               Encoding encoding = Encoding::Gbk) {
    ResultList byLine;
    std::int32_t found = 0;
    {
        ItemSink sink(byLine, found);
        extractLines(lanxi::SplitLines(bytes), sink);
    }
    const auto items = Items(byLine);
    Check(found == static_cast<std::int32_t>(items.size()));
    Check(items == Pieces<Extractor>(bytes, bytes.size() + 1, encoding));
    for (std::size_t size : {1u, 2u, 7u, 67u})
        Check(items == Pieces<Extractor>(bytes, size, encoding));
    Check(items == Streamed<Extractor>(bytes, encoding));
    for (std::uint64_t size : {1u, 5u, 64u})
        Check(items == Split<Extractor>(bytes, size, encoding));
    return items;
}

bool IsAddressChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '&' ||
           c == '.';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    const auto emails = {
        Agree<lanxi::EmailExtractor>(bytes, lanxi::ExtractEmails),
        Agree<lanxi::EmailExtractor>(bytes, lanxi::ExtractUtf8Emails, Encoding::Utf8)};
    for (const auto& items : emails) {
        for (const std::string& item : items) {
            const std::size_t at = item.find('@');
            Check(at != std::string::npos && at > 0 && item.find('@', at + 1) == std::string::npos);
            const std::size_t domain = item.size() - at - 1;
            Check(domain >= 5 && domain <= 39);
            for (char c : item) Check(c == '@' || IsAddressChar(c));
        }
    }
    for (const std::string& item : Agree<lanxi::MobileExtractor>(bytes, lanxi::ExtractMobiles)) {
        Check(item.size() == 11 && item[0] == '1' && item[1] >= '3' && item[1] <= '9');
        for (char c : item) Check(c >= '0' && c <= '9');
    }
    return 0;
}
