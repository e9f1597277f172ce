// The readers of PDF, mail, archives and compound files live in modules that
// the real `lanxi` opens beside itself on the first such file: each kind
// still yields its items through the binary, and a module that is missing
// or damaged fails the files that need it, with the reason, not the run.
#include <gtest/gtest.h>

#include <filesystem>

#include "LanxiProcess.h"
#include "tests/support/PdfWriter.h"
#include "tests/support/TestFiles.h"
#include "tests/support/ZipBuilder.h"

namespace lanxi {
namespace {

using testing::Outcome;
using testing::RunLanxi;
using testing::TempDir;
using testing::WriteFile;

struct Document {
    const char* name;
    std::string bytes;
    std::string emails;  // what `lanxi email` prints for it
};

// One file for each module: PDF, mail and archive for the documents module.
std::vector<Document> Documents() {
    return {
        {"page.pdf", document::testing::TextPdf({"BT /F1 12 Tf 72 700 Td (pdf@example.com) Tj ET"}),
         "pdf@example.com\n"},
        {"note.eml",
         "From: Li <li@example.cn>\r\nTo: zhang@example.com\r\nSubject: hi\r\n\r\n"
         "wang@example.org\r\n",
         "li@example.cn\nzhang@example.com\nwang@example.org\n"},
        {"bundle.zip", testing::ZipBuilder().Add("list.txt", "zip@example.com").Bytes(),
         "zip@example.com\n"},
    };
}

const std::string kXls = LANXI_WORKBOOK_FIXTURES "/xlwt-two-sheets.xls";

TEST(LanxiModules, EachHeavyKindIsReadThroughTheProgramsModule) {
    TempDir in;
    for (const Document& d : Documents()) {
        WriteFile(in / d.name, d.bytes);
        const Outcome r = RunLanxi({"email", in / d.name}, in.path());
        EXPECT_EQ(r.status, 0) << d.name << ": " << r.err;
        EXPECT_EQ(r.out, d.emails) << d.name;
    }
    const Outcome xls = RunLanxi({"excel", "--encoding", "utf-8", kXls}, in.path());
    EXPECT_EQ(xls.status, 0) << xls.err;
    EXPECT_EQ(xls.out.substr(0, xls.out.find('\n') + 1), "姓名\tAmount\t\r\n");
}

// The program copied into a folder of its own, with the modules beside it
// missing or not modules at all.
TEST(LanxiModules, WithoutItsModuleAFileFailsWithTheReasonAndTheRunGoesOn) {
    struct Case {
        const char* name;
        bool damaged;
        const char* reason;  // begins the reason of every file that needs a module
    };
    for (const Case& c : {Case{"missing", false, "找不到"}, Case{"damaged", true, "无法载入"}}) {
        SCOPED_TRACE(c.name);
        TempDir root, in;
        const std::string program = root / "bin/lanxi";
        std::filesystem::create_directories(root / "bin");
        std::filesystem::copy_file(LANXI_BINARY, program);
        if (c.damaged) {
            const std::string modules = root / "bin/" LANXI_MODULE_FROM_PROGRAM;
            std::filesystem::create_directories(modules);
            WriteFile(modules + "/lanxi-documents.so", "not a module");
            WriteFile(modules + "/lanxi-compound.so",
                      "\x7F"
                      "ELF");
        }
        testing::ProcessOptions options;
        options.program = program.c_str();

        WriteFile(in / "plain.txt", "plain@example.com");
        std::vector<std::string> args = {"email", in / "plain.txt"};
        for (const Document& d : Documents()) {
            WriteFile(in / d.name, d.bytes);
            args.push_back(in / d.name);
        }
        // Not taken for a file that is no document: its kind is not known.
        args.push_back(kXls);
        const Outcome r = RunLanxi(args, in.path(), options);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "plain@example.com\n");
        for (const Document& d : Documents()) {
            EXPECT_NE(r.err.find(in / d.name + ": " + c.reason + "读取 PDF、邮件和压缩包的模块"),
                      std::string::npos)
                << r.err;
        }
        EXPECT_NE(r.err.find(kXls + ": " + c.reason + "读取复合文档"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("不是文本文件或可识别的文档"), std::string::npos) << r.err;

        const Outcome xls = RunLanxi({"excel", kXls, in / "plain.txt"}, in.path(), options);
        EXPECT_EQ(xls.status, 1);
        EXPECT_NE(xls.err.find(kXls + ": " + c.reason + "读取复合文档"), std::string::npos)
            << xls.err;
    }
}

}  // namespace
}  // namespace lanxi
