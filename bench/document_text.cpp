// One document through one reader, its text to standard output: what the
// benchmark times against the command-line tools people use instead, and a
// way to try a reader by hand. Members of archives and attachments of mail
// are read again by kind (a nested archive or mail as one, else as text).
//
//   lanxi_document_text_bench pdf|html|mail|archive FILE
//
// Exits 1 with the reason on standard error when the reader refuses FILE.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "base/UniqueFd.h"
#include "document/readers/ArchiveText.h"
#include "document/readers/HtmlText.h"
#include "document/readers/MailText.h"
#include "document/readers/PdfText.h"

namespace {

using namespace lanxi::document;

class StdoutSink : public TextSink {
public:
    void Put(std::string_view utf8) override { std::fwrite(utf8.data(), 1, utf8.size(), stdout); }
};

std::string Start(int fd) {
    char start[8] = {};
    const ssize_t got = ::pread(fd, start, sizeof start, 0);
    return std::string(start, got > 0 ? static_cast<std::size_t>(got) : 0);
}

void ReadMember(int fd, const std::string& name, int depth, TextSink& sink);
const MemberReader kMembers = ReadMember;

void ReadMember(int fd, const std::string& name, int depth, TextSink& sink) {
    const std::string start = Start(fd);
    if (start.starts_with("PK") || start.starts_with("\x1F\x8B") || name.ends_with(".tar")) {
        ReadArchiveText(fd, sink, kMembers, depth);
    } else if (start.starts_with("%PDF")) {
        ReadPdfText(fd, sink);
    } else if (name.ends_with(".eml") || start.starts_with("From ")) {
        ReadMailText(fd, sink, kMembers, depth);
    } else if (name.ends_with(".html") || name.ends_with(".htm")) {
        ReadHtmlText(fd, sink);
    } else {
        char buffer[65536];
        ssize_t got = 0;
        while ((got = ::read(fd, buffer, sizeof buffer)) > 0)
            sink.Put(std::string_view(buffer, static_cast<std::size_t>(got)));
        sink.Put("\n");
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s pdf|html|mail|archive FILE\n", argv[0]);
        return 2;
    }
    const std::string_view kind = argv[1];
    const lanxi::UniqueFd fd(::open(argv[2], O_RDONLY | O_CLOEXEC));
    if (!fd) {
        std::perror(argv[2]);
        return 2;
    }
    StdoutSink sink;
    try {
        if (kind == "pdf") {
            ReadPdfText(fd.get(), sink);
        } else if (kind == "html") {
            ReadHtmlText(fd.get(), sink);
        } else if (kind == "mail") {
            ReadMailText(fd.get(), sink, kMembers, 0);
        } else if (kind == "archive") {
            ReadArchiveText(fd.get(), sink, kMembers, 0);
        } else {
            std::fprintf(stderr, "unknown kind %s\n", argv[1]);
            return 2;
        }
    } catch (const DocumentError& error) {
        std::fflush(stdout);
        std::fprintf(stderr, "%s: %s\n", argv[2], error.what());
        return 1;
    }
    return 0;
}
