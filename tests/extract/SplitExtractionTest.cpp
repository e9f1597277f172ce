#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "base/ThreadStart.h"
#include "base/WorkControl.h"
#include "extract/EmailExtractor.h"
#include "extract/MobileExtractor.h"
#include "extract/SplitExtraction.h"

namespace lanxi {
namespace {

using namespace std::string_literals;
using Text = EmailExtractor::Text;

// Items that straddle every small piece size: a sign on a line's first
// byte, a number across a CR LF, GBK and UTF-8 full-width signs, a line
// long enough to span many pieces, a repeat whose first place must win,
// and a byte order mark after a line break, which is text there.
const std::string kFixture =
    "Ab.C@Example.COM 13800138000\r\n"
    "@skip.com next@ok-domain.net\n"
    "\r\n"
    "x\xA3\xA3gbk-sign.cn \xB0\xA3\xA3y.cn 1391234567813912345678\r\n"
    "u\xEF\xBC\x83utf-sign.org 15012345678\n"
    "\xEF\xBB\xBF@bom.com after@bom-line.com 18800001111\n" +
    std::string(300, 'a') + "@long-local.com " + std::string(40, '1') + " 17711112222\n" +
    "ab.c@example.com 13800138000 late@last.org\r";

int MemoryFile(const std::string& bytes) {
    const int fd = ::memfd_create("split", 0);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    return fd;
}

template <class Extractor>
Extractor Make(ItemSink& sink, TextReader& reader, Text text) {
    if constexpr (std::is_same_v<Extractor, EmailExtractor>) {
        return Extractor(
            sink,
            [&reader](std::uint64_t at, char* out, std::size_t n) { reader.ReadAt(at, out, n); },
            text);
    } else {
        return Extractor(sink);
    }
}

std::vector<std::string> Items(const ResultList& list) {
    std::vector<std::string> items;
    for (std::size_t i = 0; i < list.size(); ++i) items.emplace_back(list[i]);
    return items;
}

// The file's items read by one thread, and split in pieces of `pieceSize`.
template <class Extractor>
std::pair<std::vector<std::string>, std::vector<std::string>> BothWays(const std::string& bytes,
                                                                       std::uint64_t pieceSize,
                                                                       Text text) {
    const int fd = MemoryFile(bytes);
    ResultList one;
    std::int32_t oneFound = 0;
    {
        ItemSink sink(one, oneFound);
        TextReader reader(fd, TextReader::Part{0, bytes.size()}, 16);
        auto extractor = Make<Extractor>(sink, reader, text);
        FeedAll(reader, extractor);
    }
    ResultList split;
    std::int32_t splitFound = 0;
    ItemSink sink(split, splitFound);
    const SplitPlan plan{.threads = 3, .pieceSize = pieceSize, .bufferSize = 16};
    EXPECT_TRUE(ExtractInPieces(
        fd, bytes.size(), plan, sink,
        [text](TextReader& part, std::uint64_t cutFrom, ItemSink& partSink, bool startsText) {
            auto extractor = Make<Extractor>(partSink, part, text);
            if (!startsText) extractor.BeginAfterLineBreak();
            return FeedToLineStart(part, extractor, cutFrom);
        }));
    ::close(fd);
    EXPECT_EQ(splitFound, static_cast<std::int32_t>(split.size()));
    return {Items(one), Items(split)};
}

TEST(SplitExtraction, GivesOneThreadsItemsInOrderWhereverThePiecesEnd) {
    const std::string withZero =
        kFixture + "gone@after-zero.com\n"s + "\0more@after-zero.com 13912340000\n"s;
    for (const std::string* bytes : {&kFixture, &withZero}) {
        // Every cut within the short lines, then a few across the long one.
        std::vector<std::uint64_t> sizes{97, 211, 331, bytes->size() + 1};
        for (std::uint64_t size = 1; size <= 48; ++size) sizes.push_back(size);
        for (std::uint64_t pieceSize : sizes) {
            SCOPED_TRACE("piece size " + std::to_string(pieceSize));
            for (Text text : {Text::Gbk, Text::Utf8}) {
                const auto [one, split] = BothWays<EmailExtractor>(*bytes, pieceSize, text);
                ASSERT_EQ(split, one);
            }
            const auto [one, split] = BothWays<MobileExtractor>(*bytes, pieceSize, Text::Gbk);
            ASSERT_EQ(split, one);
        }
    }
    // The fixture holds what it is meant to: the repeat kept once, the
    // byte order mark after a break read as text.
    const auto [items, unused] = BothWays<EmailExtractor>(kFixture, 7, Text::Utf8);
    EXPECT_EQ(items.front(), "ab.c@example.com");
    EXPECT_EQ(std::count(items.begin(), items.end(), "after@bom-line.com"), 1);
}

TEST(SplitExtraction, StopReachesTheHelpersAndNoThreadMeansTheCallerReadsAlone) {
    const std::string bytes(4096, '\n');
    const int fd = MemoryFile(bytes);
    ResultList list;
    std::int32_t found = 0;
    ItemSink sink(list, found);
    const SplitPlan plan{.threads = 2, .pieceSize = 64};
    const PieceFeeder feed = [](TextReader& part, std::uint64_t cutFrom, ItemSink& partSink, bool) {
        MobileExtractor extractor(partSink);
        return FeedToLineStart(part, extractor, cutFrom);
    };

    WorkControl control;
    control.Stop();
    {
        ScopedWorkControl scope(&control);
        EXPECT_THROW(ExtractInPieces(fd, bytes.size(), plan, sink, feed), WorkStopped);
    }

    AllowThreadStarts(0);
    EXPECT_FALSE(ExtractInPieces(fd, bytes.size(), plan, sink, feed));
    AllowThreadStarts(-1);
    ::close(fd);
}

}  // namespace
}  // namespace lanxi
