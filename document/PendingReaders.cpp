// Stand-ins for the readers of PDF, HTML, mail and archives until their
// library (readers/) is built with this one: such documents fail with a
// reason instead of giving no text.
#include "document/readers/ArchiveText.h"
#include "document/readers/HtmlText.h"
#include "document/readers/MailText.h"
#include "document/readers/PdfText.h"

namespace lanxi::document {
namespace {

[[noreturn]] void NotYetReadable(const char* kind) {
    throw DocumentError(std::string("此版本尚不能读取") + kind);
}

}  // namespace

void ReadPdfText(int, TextSink&) {
    NotYetReadable(" PDF 文档");
}
void ReadHtmlText(int, TextSink&) {
    NotYetReadable("网页文件");
}
void ReadMailText(int, TextSink&, const MemberReader&, int) {
    NotYetReadable("邮件文件");
}
void ReadArchiveText(int, TextSink&, const MemberReader&, int) {
    NotYetReadable("压缩包");
}

}  // namespace lanxi::document
