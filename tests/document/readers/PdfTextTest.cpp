#include <fcntl.h>
#include <gtest/gtest.h>

#include "ReaderFixtures.h"
#include "document/readers/PdfText.h"
#include "tests/support/PdfWriter.h"

namespace lanxi::document {
namespace {

using testing::FileOf;
using testing::StringSink;
using testing::TextPdf;
using testing::WritePdf;

const std::vector<std::string> kPages = {
    "BT /F1 12 Tf 72 700 Td (zhang@example.com) Tj 0 -20 Td (tel 13800138000) Tj ET",
    "BT /F2 12 Tf 72 700 Td <00010002> Tj /F1 12 Tf ( li@example.cn) Tj ET"};
const std::string kPagesText = "zhang@example.com\ntel 13800138000\n联系 li@example.cn\n";

std::string TextOf(int fd) {
    StringSink sink;
    ReadPdfText(fd, sink);
    return sink.text;
}

std::string ReasonOf(const std::string& bytes) {
    const UniqueFd fd = FileOf(bytes);
    try {
        return "read: " + TextOf(fd.get());
    } catch (const DocumentError& error) {
        return error.what();
    }
}

UniqueFd Fixture(const char* name) {
    return UniqueFd(::open((std::string(LANXI_READERS_FIXTURES "/") + name).c_str(), O_RDONLY));
}

TEST(PdfText, ReadsEveryPageLineByLineChineseIncluded) {
    const UniqueFd fd = FileOf(TextPdf(kPages));
    EXPECT_EQ(TextOf(fd.get()), kPagesText);
}

TEST(PdfText, ReadsARestrictedPdfAndRefusesALockedOne) {
    // Both encrypted by qpdf from TextPdf(kPages): one with only an owner
    // password, one that needs a password to open.
    const UniqueFd restricted = Fixture("restricted.pdf");
    ASSERT_TRUE(restricted);
    EXPECT_EQ(TextOf(restricted.get()), kPagesText);
    const UniqueFd locked = Fixture("locked.pdf");
    ASSERT_TRUE(locked);
    EXPECT_THROW(
        {
            try {
                TextOf(locked.get());
            } catch (const DocumentError& error) {
                EXPECT_STREQ(error.what(), "PDF 设有打开密码");
                throw;
            }
        },
        DocumentError);
}

TEST(PdfText, DamagedPdfsFailOrReadWhatIsThereInBoundedTime) {
    EXPECT_EQ(ReasonOf("%PDF-1.4\nnothing else"), "PDF 已损坏，无法读取");
    EXPECT_EQ(ReasonOf(""), "PDF 已损坏，无法读取");
    // A page tree whose kids are itself, and a content stream whose length
    // is itself: poppler must neither loop nor recurse without end.
    const std::string cyclicTree = WritePdf(
        {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [2 0 R 2 0 R] /Count 2 >>"});
    EXPECT_EQ(ReasonOf(cyclicTree), "PDF 已损坏，找不到页面");
    const std::string selfLength =
        WritePdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                  "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R >>",
                  "<< /Length 4 0 R >>\nstream\nBT ET\nendstream"});
    EXPECT_EQ(ReasonOf(selfLength), "read: ");
}

}  // namespace
}  // namespace lanxi::document
