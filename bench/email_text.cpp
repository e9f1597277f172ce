// Times e-mail extraction on one file read as code page 936 or as UTF-8,
// the way a run reads a text file (TextReader pieces, no line splitting),
// until the run decides the encoding by itself. Prints the items, one a line.
//
//   lanxi_email_bench gbk|utf-8 FILE
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "base/IoError.h"
#include "extract/EmailExtractor.h"
#include "extract/TextReader.h"

int main(int argc, char** argv) {
    using lanxi::EmailExtractor;
    if (argc != 3 || (std::strcmp(argv[1], "gbk") != 0 && std::strcmp(argv[1], "utf-8") != 0)) {
        std::fprintf(stderr, "usage: lanxi_email_bench gbk|utf-8 FILE\n");
        return 2;
    }
    const auto text =
        std::strcmp(argv[1], "utf-8") == 0 ? EmailExtractor::Text::Utf8 : EmailExtractor::Text::Gbk;
    const int fd = ::open(argv[2], O_RDONLY);
    if (fd < 0) {
        std::perror(argv[2]);
        return 1;
    }
    lanxi::ResultList list;
    std::int32_t found = 0;
    lanxi::ItemSink sink(list, found);
    try {
        lanxi::TextReader reader(fd);
        EmailExtractor extractor(
            sink,
            [&reader](std::uint64_t at, char* out, std::size_t n) { reader.ReadAt(at, out, n); },
            text);
        lanxi::FeedAll(reader, extractor);
    } catch (const lanxi::IoError& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    ::close(fd);
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string_view item = list[i];
        std::fwrite(item.data(), 1, item.size(), stdout);
        std::fputc('\n', stdout);
    }
    return 0;
}
