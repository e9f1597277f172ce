#include "PdfText.h"

#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-global.h>
#include <poppler/cpp/poppler-page.h>

#include <memory>
#include <mutex>
#include <string>

#include "SinkBuffer.h"

namespace lanxi::document {
namespace {

void Silent(const std::string&, void*) {}

void SilencePoppler() {
    static std::once_flag once;
    std::call_once(once, [] { poppler::set_debug_error_function(Silent, nullptr); });
}

}  // namespace

void ReadPdfText(int fd, TextSink& sink) {
    SilencePoppler();
    // poppler opens files by name; the descriptor's own name in /proc opens
    // the same file, even one without a name of its own (a member spooled
    // from an archive).
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    std::unique_ptr<poppler::document> pdf(poppler::document::load_from_file(path));
    if (!pdf) throw DocumentError("PDF 已损坏，无法读取");
    if (pdf->is_locked()) throw DocumentError("PDF 设有打开密码");
    SinkBuffer out(sink);
    const int pages = pdf->pages();
    int found = 0;
    for (int i = 0; i < pages; ++i) {
        std::unique_ptr<poppler::page> page(pdf->create_page(i));
        if (!page) continue;
        ++found;
        const poppler::byte_array utf8 =
            page->text(poppler::rectf(), poppler::page::non_raw_non_physical_layout).to_utf8();
        for (char c : utf8) {
            // Pages part with a form feed, paragraphs with empty lines, and
            // some producers put NULs in: all end a line, once.
            if (c == '\n' || c == '\f' || c == '\0') {
                out.EndLine();
            } else {
                out.Append(c);
            }
        }
        out.EndLine();
    }
    // Every PDF has a page; none is a page tree poppler could not follow.
    if (found == 0) throw DocumentError("PDF 已损坏，找不到页面");
    out.Flush();
}

}  // namespace lanxi::document
