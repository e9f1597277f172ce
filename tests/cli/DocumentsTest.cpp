// `lanxi` over documents: scan --documents, the note on a binary file, and
// -j 2 giving what one file at a time gives.
#include <gtest/gtest.h>

#include "LanxiProcess.h"
#include "tests/support/OdsPackage.h"
#include "tests/support/TestFiles.h"
#include "tests/support/ZipBuilder.h"

namespace lanxi {
namespace {

using testing::Outcome;
using testing::ReadFile;
using testing::RunLanxi;
using testing::TempDir;
using testing::WriteFile;

std::string Docx(const std::string& text) {
    return testing::ZipBuilder()
        .Add("word/document.xml", "<w:document xmlns:w=\"w\"><w:body><w:p><w:r><w:t>" + text +
                                      "</w:t></w:r></w:p></w:body></w:document>")
        .Bytes();
}

TEST(LanxiDocuments, ScanSelectsDocumentsOnlyWhenAsked) {
    TempDir in, out;
    WriteFile(in / "a.txt", "text@example.com");
    WriteFile(in / "b.docx", Docx("doc@example.com"));
    WriteFile(in / "c.zip", std::string("\x7F"
                                        "ELF\0\0 bin@example.com",
                                        22));
    const Outcome plain =
        RunLanxi({"scan", "--mode", "email", "--out", out.path(), in.path()}, in.path());
    EXPECT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(testing::ListDir(out.path()), "a.txt ");

    const Outcome r =
        RunLanxi({"scan", "--mode=email", "--documents", "-j", "2", "--out", out.path(), in.path()},
                 in.path());
    EXPECT_EQ(r.status, 0) << r.err;  // a note is no failure
    EXPECT_EQ(ReadFile(out / "b.txt"), "doc@example.com\r\n");
    EXPECT_EQ(ReadFile(out / "c.txt"), "");  // its text ends at its first zero byte, as before
    EXPECT_EQ(r.err, "lanxi: " + in / "c.zip" + ": 不是文本文件或可识别的文档\n");

    EXPECT_EQ(RunLanxi({"email", "--documents", in / "a.txt"}, in.path()).status, 2);
}

// An OpenDocument spreadsheet has no ".xls" in its name: a walk in excel
// mode takes it with --documents, and `lanxi excel` reads it when named.
TEST(LanxiDocuments, ExcelModeReadsOds) {
    TempDir in, out;
    const std::string sheet = testing::OdsTable(
        "<table:table-row><table:table-cell office:value-type=\"string\"><text:p>名单</text:p>"
        "</table:table-cell><table:table-cell office:value-type=\"float\" office:value=\"13\">"
        "<text:p>13</text:p></table:table-cell></table:table-row>");
    WriteFile(in / "book.ods", testing::OdsPackage("", sheet).Bytes());

    const Outcome named = RunLanxi({"excel", "--encoding", "utf-8", in / "book.ods"}, in.path());
    EXPECT_EQ(named.status, 0) << named.err;
    EXPECT_EQ(named.out, "名单\t13\r\n");

    const Outcome plain =
        RunLanxi({"scan", "--mode", "excel", "--out", out.path(), in.path()}, in.path());
    EXPECT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(testing::ListDir(out.path()), "");
    const Outcome r = RunLanxi(
        {"scan", "--mode", "excel", "--documents", "--out", out.path(), in.path()}, in.path());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadFile(out / "book.txt"), "\xC3\xFB\xB5\xA5\t13\r\n");  // 名单 in GBK
}

TEST(LanxiDocuments, UnreadableDocumentFailsAndTheRunGoesOn) {
    TempDir in;
    WriteFile(in / "torn.docx", testing::ZipBuilder().Add("word/document.xml", "<w:p>").Bytes());
    WriteFile(in / "ok.docx", Docx("13800138000"));
    const Outcome r = RunLanxi({"mobile", in / "torn.docx", in / "ok.docx"}, in.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "13800138000\n");
    EXPECT_NE(r.err.find(in / "torn.docx" + ": "), std::string::npos) << r.err;
}

}  // namespace
}  // namespace lanxi
