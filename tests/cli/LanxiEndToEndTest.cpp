// Runs the real `lanxi` binary on files in a scratch folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <ostream>
#include <set>

#include "LanxiProcess.h"
#include "tests/support/TestFiles.h"
#include "tests/support/XlsbBuilder.h"

namespace lanxi {
namespace {

using testing::Exists;
using testing::ListDir;
using testing::MakeSocket;
using testing::Outcome;
using testing::ReadFile;
using testing::RunLanxi;
using testing::TempDir;
using testing::WriteFile;

// Checks an email run with two files and --out: each input gets its own result file, named after
// the input with its extension replaced by .txt, even when no address is found.
TEST(Lanxi, EmailRunWritesEachResultAndASummary) {
    TempDir in, out;
    WriteFile(in / "a.txt", "Zhang.Wei@Example.com 张\r\nli#example.org\r\n");
    WriteFile(in / "b.csv", "no addresses");
    const Outcome r =
        RunLanxi({"email", "--out", out.path(), in / "a.txt", in / "b.csv"}, in.path());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadFile(out / "a.txt"), "zhang.wei@example.com\r\nli@example.org\r\n");
    // b.csv held no address, yet b.txt exists and is empty.
    EXPECT_EQ(ReadFile(out / "b.txt"), "");
    // The summary goes to standard output only after all files are done.
    EXPECT_EQ(r.out, "文件搜索提取保存完毕！\n");
    EXPECT_EQ(r.err, "");  // not a terminal: no progress line
}

TEST(Lanxi, WithoutOutTheItemsArePrinted) {
    TempDir in, work;
    // From m.txt the first number is kept once though it appears twice, "2013" gives nothing, and
    // "+8615912345678" gives 15912345678 without its +86. n.txt repeats the first number, and it
    // is printed again because duplicates are dropped within one input only.
    WriteFile(in / "m.txt", "tel 13812345678, 2013, +8615912345678 13812345678");
    WriteFile(in / "n.txt", "13812345678");
    const Outcome r = RunLanxi({"mobile", "--interval=1", in / "m.txt", in / "n.txt"}, work.path());
    EXPECT_EQ(r.status, 0) << r.err;
    // Unique per file, one a line ending in LF, no summary among them.
    EXPECT_EQ(r.out, "13812345678\n15912345678\n13812345678\n");
    EXPECT_EQ(r.err, "");
    // Without --out nothing is written to the working folder.
    EXPECT_EQ(ListDir(work.path()), "");
}

TEST(Lanxi, StandardInputIsReadForDashOrNoFile) {
    TempDir in, work;
    WriteFile(in / "a.txt", "x@example.com");
    const std::string stdinFile = in / "stdin";
    WriteFile(stdinFile, "Y@Example.com\r\nx@example.com");
    testing::ProcessOptions fromFile;
    fromFile.input = stdinFile;
    // With no file named, the input comes from standard input, here stdinFile; addresses are
    // printed in input order and lower-cased.
    const Outcome none = RunLanxi({"email"}, work.path(), fromFile);
    EXPECT_EQ(none.status, 0) << none.err;
    EXPECT_EQ(none.out, "y@example.com\nx@example.com\n");
    const Outcome dash = RunLanxi({"email", "-j", "2", in / "a.txt", "-"}, work.path(), fromFile);
    EXPECT_EQ(dash.status, 0) << dash.err;
    EXPECT_EQ(dash.out, "x@example.com\ny@example.com\nx@example.com\n");
    EXPECT_EQ(ListDir(work.path()), "");
}

TEST(Lanxi, FailedFilesAreNamedAndTheRunGoesOn) {
    TempDir in, out;
    WriteFile(in / "good.txt", "a@example.com");
    // Three inputs: a missing file, a directory named as a file, and a good one, which must still
    // be processed after the two failures.
    const Outcome r = RunLanxi(
        {"email", "--out", out.path(), in / "gone.txt", in.path(), in / "good.txt"}, in.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(in / "gone.txt"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("文件或目录不存在"), std::string::npos) << r.err;
    // The directory's failure is told as its path followed by ": " and a reason.
    EXPECT_NE(r.err.find(in.path() + ": "), std::string::npos) << r.err;
    EXPECT_EQ(ReadFile(out / "good.txt"), "a@example.com\r\n");
    // The summary counts the two failures in parentheses; status 1 marks a run with failed files,
    // apart from 2 for usage errors below.
    EXPECT_EQ(r.out, "文件搜索提取保存完毕！（2 个文件失败）\n");
}

TEST(Lanxi, ExcelRunMarksAFileThatIsNotAWorkbookAndGoesOn) {
    TempDir in, out;
    WriteFile(in / "notes.xlsx", "plain text, not a workbook\r\n");
    const Outcome r =
        RunLanxi({"excel", "--out", out.path(), in / "notes.xlsx", in / "gone.xls"}, in.path());
    EXPECT_EQ(r.status, 1);
    // Each file named with the reader's reason; our server is there, so no install message.
    for (const char* name : {"notes.xlsx", "gone.xls"}) {
        const std::size_t line = r.err.find("lanxi: " + in / name + ": ");
        ASSERT_NE(line, std::string::npos) << r.err;
        // Each error line starts "lanxi: <path>: ", and the byte right after it is not a newline,
        // so a non-empty reason follows.
        EXPECT_NE(r.err[line + ("lanxi: " + in / name + ": ").size()], '\n') << r.err;
    }
    EXPECT_EQ(r.err.find("请先安装"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "文件搜索提取保存完毕！（2 个文件失败）\n");
    // Failed inputs leave no result file behind, not even an empty one.
    EXPECT_EQ(ListDir(out.path()), "");
}

// The binary workbook and the Excel 4.0 worksheet beside the usual ones.
TEST(Lanxi, ExcelRunReadsBinaryAndExcelFourWorkbooks) {
    using namespace testing::xlsb;
    TempDir in, out;
    Book book;
    book.strings = SharedString(u"name");
    // The sheet holds one row of two cells; the expected output shows the first resolving to the
    // shared string "name" and the second to 2.5, joined by a tab.
    book.sheet = Row(0) + Record(7, Cell(0) + U32(0)) + Record(5, Cell(1) + F64(2.5));
    WriteFile(in / "binary.xlsb", Package(book));
    // Wraps data as a record: a 16-bit type, a 16-bit length equal to data.size(), then the data
    // itself; the data here is only a few bytes.
    const auto biff = [](std::uint16_t type, const std::string& data) {
        return U16(type) + U16(static_cast<std::uint16_t>(data.size())) + data;
    };
    // The worksheet is four such records in a row; the expected four.txt puts "ok" and 4 on
    // separate lines.
    WriteFile(in / "four.xls", biff(0x0409, U16(0) + U16(0x10)) +
                                   biff(0x0204, U16(0) + U16(0) + U16(0) + U16(2) + "ok") +
                                   biff(0x0203, U16(1) + U16(0) + U16(0) + F64(4)) +
                                   biff(0x000A, ""));
    const Outcome r =
        RunLanxi({"excel", "--out", out.path(), in / "binary.xlsb", in / "four.xls"}, in.path());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadFile(out / "binary.txt"), "name\t2.5\r\n");
    // The number 4, stored as F64, is printed without a decimal part, while 2.5 keeps its own.
    EXPECT_EQ(ReadFile(out / "four.txt"), "ok\r\n4\r\n");
}

TEST(Lanxi, ResultOverItsOwnInputIsRefused) {
    TempDir in;
    WriteFile(in / "list.txt", "a@example.com");
    // With in as the working folder, --out "." makes the result path in/list.txt, the input
    // itself.
    const Outcome r = RunLanxi({"email", "--out", ".", "list.txt"}, in.path());
    EXPECT_EQ(r.status, 1);
    // The refused run leaves the input's bytes as they were.
    EXPECT_EQ(ReadFile(in / "list.txt"), "a@example.com");
}

TEST(Lanxi, MissingSaveDirectoryWritesNothing) {
    TempDir in;
    WriteFile(in / "a.txt", "a@example.com");
    const Outcome r = RunLanxi({"email", "--out", in / "nowhere", in / "a.txt"}, in.path());
    // A missing save folder exits 2, like a usage error, and stops the run before any input is
    // read.
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "lanxi: " + in / "nowhere" + ": 存盘文件目录不存在，请重新选择\n");
    // ListDir gives each name followed by a space, so a.txt is the only entry.
    EXPECT_EQ(ListDir(in.path()), "a.txt ");
}

TEST(Lanxi, UsageErrorsExitTwo) {
    TempDir dir;
    // Each call misuses the command line in one way: no arguments, an unknown command, excel with
    // no file (where email reads standard input), an empty or missing --out value, zero jobs, an
    // unknown option, and an interval that is negative or not a number.
    const std::vector<std::vector<std::string>> calls = {
        {},
        {"grep"},
        {"excel"},
        {"email", "--out", ""},
        {"email", "-j", "0"},
        {"email", "--out"},
        {"email", "--bogus", "a"},
        {"mobile", "--interval", "-1", "a"},
        {"mobile", "--interval", "fast", "a"},
    };
    for (const auto& args : calls) {
        const Outcome r = RunLanxi(args, dir.path());
        EXPECT_EQ(r.status, 2) << (args.empty() ? "" : args[0]);
        EXPECT_NE(r.err.find("用法"), std::string::npos);
    }
    // Usage errors leave the working folder empty.
    EXPECT_EQ(ListDir(dir.path()), "");
}

TEST(Lanxi, HelpAndVersion) {
    TempDir dir;
    const Outcome help = RunLanxi({"--help"}, dir.path());
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("lanxi email"), std::string::npos);
    const Outcome version = RunLanxi({"--version"}, dir.path());
    EXPECT_EQ(version.status, 0);
    // rfind from position 0 checks only that the output starts with "lanxi ".
    EXPECT_EQ(version.out.rfind("lanxi ", 0), 0u);
}

TEST(Lanxi, FileNamesThatAreNotUtf8AreProcessed) {
    TempDir in, out;
    const std::string gbkName = "\xC3\xFB\xB5\xA5.txt";  // 名单.txt in GBK
    WriteFile(in / gbkName, "a@example.com");
    const Outcome r = RunLanxi({"email", "--out", out.path(), in / gbkName}, in.path());
    EXPECT_EQ(r.status, 0) << r.err;
    // The result keeps the input's name bytes, with no conversion to UTF-8.
    EXPECT_TRUE(Exists(out / gbkName));
}

// Builds a tree: a subfolder with a GBK-named .TXT file, a folder named mail.txt holding inbox,
// notes.txt.bak, data.csv and a .git folder; the expected results show which of them email mode
// selects.
TEST(LanxiScan, WalksSelectsByPathAndProcessesGbkNames) {
    TempDir in, out;
    const std::string gbkName = "\xC3\xFB\xB5\xA5.TXT";  // 名单.TXT in GBK
    ::mkdir((in / "sub").c_str(), 0755);
    ::mkdir((in / "mail.txt").c_str(), 0755);
    ::mkdir((in / ".git").c_str(), 0755);
    WriteFile(in / ("sub/" + gbkName), "Li@Example.com");
    WriteFile(in / "mail.txt/inbox", "wang@example.org");
    WriteFile(in / "notes.txt.bak", "13812345678 zhao@example.net");
    WriteFile(in / "data.csv", "skip@example.com");
    WriteFile(in / ".git/x.txt", "skip@example.com");
    const Outcome r =
        RunLanxi({"scan", "--mode", "email", "--out", out.path(), in.path()}, in.path());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "文件搜索提取保存完毕！\n");
    // Result names are flat, with no sub/ folder, and the upper-case .TXT extension becomes .txt.
    EXPECT_EQ(ReadFile(out / "\xC3\xFB\xB5\xA5.txt"), "li@example.com\r\n");
    // inbox has no extension but is selected, its folder being named mail.txt; its result is
    // inbox.txt.
    EXPECT_EQ(ReadFile(out / "inbox.txt"), "wang@example.org\r\n");
    // notes.txt.bak loses only its last extension, and its mobile number is ignored since the mode
    // is email.
    EXPECT_EQ(ReadFile(out / "notes.txt.txt"), "zhao@example.net\r\n");
    // data.csv and .git/x.txt give no result; the GBK name sorts last because its first byte is
    // above ASCII.
    EXPECT_EQ(ListDir(out.path()), "inbox.txt notes.txt.txt \xC3\xFB\xB5\xA5.txt ");
}

TEST(LanxiScan, NothingSelectedStillEndsWithTheSummary) {
    TempDir in, out;
    WriteFile(in / "a.dat", "a@example.com");
    const Outcome r = RunLanxi(
        {"scan", "--mode=excel", "--out", out.path(), "--interval", "5", in.slash()}, in.path());
    EXPECT_EQ(r.status, 0) << r.err;
    // The summary is printed even when no file was selected.
    EXPECT_EQ(r.out, "文件搜索提取保存完毕！\n");
    EXPECT_EQ(ListDir(out.path()), "");
}

TEST(LanxiScan, BadCallsWriteNothing) {
    TempDir in, out;
    WriteFile(in / "a.txt", "a@example.com");
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    // Each case pairs a bad scan call with part of its message: no --mode, an unknown mode, zero
    // or two folders, a file in place of a folder, and a missing save folder.
    const std::vector<Case> cases = {
        {{"scan", in.path()}, "--mode"},
        {{"scan", "--mode", "pdf", in.path()}, "未知模式：pdf"},
        {{"scan", "--mode", "email"}, "一个且只有一个目录"},
        {{"scan", "--mode", "email", in.path(), out.path()}, "一个且只有一个目录"},
        {{"scan", "--mode", "email", in / "a.txt"}, "不是一个存在的目录"},
        {{"scan", "--mode", "email", "--out", in / "nowhere", in.path()}, "存盘文件目录不存在"},
    };
    for (const Case& c : cases) {
        // Run from out, so anything written to the working folder would also show in ListDir(out)
        // below.
        const Outcome r = RunLanxi(c.args, out.path());
        EXPECT_EQ(r.status, 2) << c.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    }
    EXPECT_EQ(ListDir(out.path()), "");
    EXPECT_EQ(ListDir(in.path()), "a.txt ");
}

TEST(Lanxi, MergeSortsDropsDuplicatesAndCounts) {
    TempDir dir;
    WriteFile(dir / "a.txt", "b\r\nApple\r\n");
    WriteFile(dir / "b.txt", "apple\nc");
    // In memory, and in runs on disk as in a memory too small for the inputs.
    for (const std::string memory : {"2G", "30"}) {
        const Outcome r = RunLanxi(
            {"merge", "--memory", memory, "--output", "out.txt", "a.txt", "b.txt"}, dir.path());
        EXPECT_EQ(r.status, 0) << r.err;
        // Of four lines, "Apple" and "apple" count as one, so the total is 3.
        EXPECT_EQ(r.out, "文件合并整理完毕！共计：3\n");
        // Lines from LF and CRLF inputs alike come out ending in CRLF, and of the two spellings
        // only "Apple" is kept.
        EXPECT_EQ(ReadFile(dir / "out.txt"), "Apple\r\nb\r\nc\r\n") << memory;
        EXPECT_EQ(ListDir(dir.path()), "a.txt b.txt out.txt ");
    }
}

TEST(Lanxi, MergeIntoAnUnwritableOutputWritesNothing) {
    TempDir dir;
    WriteFile(dir / "a.txt", "a\r\n");
    // The folder "no" does not exist, so the output cannot be created.
    const Outcome r = RunLanxi({"merge", "--output", "no/out.txt", "a.txt"}, dir.path());
    EXPECT_EQ(r.status, 1);
    // Nothing is printed on standard output, not even a summary, and no partial output file
    // appears.
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "lanxi: no/out.txt: 无法保存结果文件：文件或目录不存在\n");
    EXPECT_EQ(ListDir(dir.path()), "a.txt ");
}

// Each input is read in its own encoding; --encoding writes every line in one.
TEST(Lanxi, MergeReadsEachInputInItsEncoding) {
    TempDir dir;
    WriteFile(dir / "utf8.txt", "张三\r\n李四\r\n王五\r\n阿明\r\n");
    WriteFile(dir / "gbk.txt", "\xD5\xC5\xC8\xFD\r\n");  // 张三
    // utf8.txt and gbk.txt both hold 张三, each in its own encoding; counted once, five lines give
    // 4.
    Outcome r = RunLanxi({"merge", "--output", "out.txt", "utf8.txt", "gbk.txt"}, dir.path());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "文件合并整理完毕！共计：4\n");
    // Output is UTF-8; the order follows the readings a, li, wang, zhang, not UTF-8 bytes, under
    // which 张 would come first.
    EXPECT_EQ(ReadFile(dir / "out.txt"), "阿明\r\n李四\r\n王五\r\n张三\r\n");

    r = RunLanxi({"merge", "--encoding", "gbk", "--output", "gbk-out.txt", "gbk.txt", "utf8.txt"},
                 dir.path());
    EXPECT_EQ(r.status, 0) << r.err;
    // The same four lines in GBK; the last is the 张三 bytes of gbk.txt.
    EXPECT_EQ(ReadFile(dir / "gbk-out.txt"),
              "\xB0\xA2\xC3\xF7\r\n\xC0\xEE\xCB\xC4\r\n\xCD\xF5\xCE\xE5\r\n\xD5\xC5\xC8\xFD\r\n");

    // An encoding other than the two accepted ones is a usage error, found before any output file
    // is made.
    r = RunLanxi({"merge", "--encoding=latin1", "--output", "x.txt", "gbk.txt"}, dir.path());
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("--encoding 只能是 utf-8 或 gbk"), std::string::npos) << r.err;
    EXPECT_FALSE(Exists(dir / "x.txt"));
}

// Regression: a UTF-8 list merged with a GBK one kept each line's bytes, so
// the result was in no one encoding, and merging it again with its inputs
// gave five lines for three names.
TEST(Lanxi, MergeOfMixedEncodingsIsUtfEightAndMergesAgainToTheSameLines) {
    TempDir dir;
    WriteFile(dir / "u.txt", "张伟\r\n李娜\r\n");
    WriteFile(dir / "g.txt", "\xD5\xC5\xCE\xB0\r\n\xCD\xF5\xB7\xBC\r\n");  // 张伟 王芳
    // 张伟 is in both files in different encodings, so three names remain, and the summary tells
    // that the result was made UTF-8.
    Outcome r = RunLanxi({"merge", "--output", "master.txt", "u.txt", "g.txt"}, dir.path());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "文件合并整理完毕！共计：3（已统一为 UTF-8 编码）\n");
    EXPECT_EQ(ReadFile(dir / "master.txt"), "李娜\r\n王芳\r\n张伟\r\n");

    // Merging the result again with its own inputs, with and without --encoding utf-8, must give
    // the same three lines, so the GBK and UTF-8 forms of 张伟 count as one line.
    for (const std::vector<std::string>& extra :
         {std::vector<std::string>{}, std::vector<std::string>{"--encoding", "utf-8"}}) {
        std::vector<std::string> args = {"merge", "--output", "again.txt"};
        args.insert(args.end(), extra.begin(), extra.end());
        args.insert(args.end(), {"master.txt", "g.txt", "u.txt"});
        r = RunLanxi(args, dir.path());
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(ReadFile(dir / "again.txt"), "李娜\r\n王芳\r\n张伟\r\n") << extra.size();
    }

    // Lists in one encoding keep their bytes, and nothing is said of an encoding.
    r = RunLanxi({"merge", "--output", "gbk.txt", "g.txt", "g.txt"}, dir.path());
    EXPECT_EQ(r.out, "文件合并整理完毕！共计：2\n");
    // The GBK bytes are kept and sorted: 王芳, first byte 0xCD, comes before 张伟, first byte 0xD5.
    EXPECT_EQ(ReadFile(dir / "gbk.txt"), "\xCD\xF5\xB7\xBC\r\n\xD5\xC5\xCE\xB0\r\n");
}

// Results and final lines that cannot be written are a failure, told once,
// never a success with the results lost.
TEST(Lanxi, StandardOutputThatFailsOrIsClosedIsAnError) {
    TempDir dir;
    WriteFile(dir / "f.txt", "zhang.wei@example.com 13812345678\n");
    std::string many;
    // 20000 distinct numbers give output far larger than one write, so the failing write comes
    // long before the end.
    for (int i = 0; i < 20000; ++i) many += "138" + std::to_string(10000000 + i) + "\n";
    WriteFile(dir / "many.txt", many);
    ::mkdir((dir / "res").c_str(), 0755);
    // /dev/full makes every write fail for lack of space, which this message reports.
    const std::string full = "lanxi: 无法写到标准输出：磁盘空间不足\n";
    const std::string closed = "lanxi: 标准输出已关闭，结果无处可写\n";
    struct Case {
        std::vector<std::string> args;
        bool outputClosed;
        int status;
        std::string err;
    };
    const Case cases[] = {
        {{"email", "f.txt"}, false, 1, full},
        // The first write fails long before the end: the rest is not tried, and it is told once.
        {{"mobile", "-j", "2", "many.txt", "f.txt", "many.txt"}, false, 1, full},
        {{"email", "--out", "res", "f.txt"}, false, 1, full},
        {{"merge", "--output", "m.txt", "f.txt"}, false, 1, full},
        {{"--help"}, false, 1, full},
        {{"email", "f.txt"}, true, 2, closed},
        {{"merge", "--output", "closed.txt", "f.txt"}, true, 2, closed},
    };
    for (const Case& c : cases) {
        testing::ProcessOptions options;
        // Every case writes to /dev/full; outputClosed picks the cases expected to exit 2 with the
        // closed message.
        options.output = "/dev/full";
        options.outputClosed = c.outputClosed;
        const Outcome r = RunLanxi(c.args, dir.path(), options);
        EXPECT_EQ(r.status, c.status) << c.args[0] << " " << c.args[1];
        EXPECT_EQ(r.err, c.err) << c.args[0] << " " << c.args[1];
    }
    // Nothing was done with no standard output; the results of --out are whole.
    EXPECT_FALSE(Exists(dir / "closed.txt"));
    // The result file under --out is whole though the summary could not be written; the mobile
    // number is left out in email mode.
    EXPECT_EQ(ReadFile(dir / "res/f.txt"), "zhang.wei@example.com\r\n");
}

// What a user could lose of a regular file: its bytes, and the file itself
// (its inode, which hard links share) with its permission bits.
struct FileState {
    // The whole content, compared byte for byte.
    std::string bytes;
    // Compared so that a file replaced by a new one under the same name is noticed.
    ino_t inode = 0;
    // Holds the type bits with the permissions, so a change of either shows.
    mode_t mode = 0;
};

// Maps each regular file directly in dir to its state; lstat does not follow links, so link.txt,
// the socket and the folder are left out, while hard.txt is a regular file sharing all.txt's
// inode.
std::map<std::string, FileState> RegularFiles(const std::string& dir) {
    std::map<std::string, FileState> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        struct stat st {};
        if (::lstat(entry.path().c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        files[entry.path().filename().string()] =
            FileState{ReadFile(entry.path().string()), st.st_ino, st.st_mode};
    }
    return files;
}

// Inputs of every kind beside an existing list all.txt, reached also through
// a symbolic link (link.txt) and a hard link (hard.txt).
void WriteMergeFixture(const TempDir& dir) {
    WriteFile(dir / "all.txt", "x\r\nB\r\n");
    ::chmod((dir / "all.txt").c_str(), 0640);
    ::symlink("all.txt", (dir / "link.txt").c_str());
    ::link((dir / "all.txt").c_str(), (dir / "hard.txt").c_str());
    // new.txt is a plain input whose one line is not in all.txt.
    WriteFile(dir / "new.txt", "a\r\n");
    WriteFile(dir / "u16.txt", std::string("a\0\r\0\n\0", 6));  // "a\r\n" in UTF-16LE
    ::mkdir((dir / "sub").c_str(), 0755);
    // The socket gives an input that exists but cannot be read as a file.
    MakeSocket(dir / "sock");
}

// One merge case: its exit status, exact standard output and error, and the files it may change.
struct MergeRun {
    const char* name;
    std::vector<std::string> args;  // after "merge"
    int status;
    std::string out;
    std::string err;
    // The files written, with their bytes; every other file stays as it was.
    std::map<std::string, std::string> written;
    // Lets gtest print a case by its name alone.
    friend void PrintTo(const MergeRun& c, std::ostream* os) { *os << c.name; }
};

class LanxiMergeKeepsFiles : public ::testing::TestWithParam<MergeRun> {};

TEST_P(LanxiMergeKeepsFiles, ExitsWithTheReasonAndLosesNothing) {
    const MergeRun& c = GetParam();
    TempDir dir;
    WriteMergeFixture(dir);
    const std::map<std::string, FileState> before = RegularFiles(dir.path());
    std::vector<std::string> args = {"merge"};
    args.insert(args.end(), c.args.begin(), c.args.end());

    const Outcome r = RunLanxi(args, dir.path());
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);

    const std::map<std::string, FileState> after = RegularFiles(dir.path());
    for (const auto& [name, state] : before) {
        ASSERT_EQ(after.count(name), 1u) << name;
        const FileState& now = after.at(name);
        // Mode is checked for every file, written ones included, so a rewritten list keeps bits
        // such as all.txt's 0640.
        EXPECT_EQ(now.mode, state.mode) << name;
        // A written file may have new bytes and a new inode; every other file must match byte for
        // byte and inode for inode.
        if (c.written.count(name) != 0) continue;
        EXPECT_TRUE(now.bytes == state.bytes) << name << ": " << now.bytes;
        // In OutputAlsoBeforeTheZeroByte all.txt is written but hard.txt is not, so hard.txt must
        // still hold "x\r\nB\r\n" on the old inode: the new all.txt is a new file, not the old one
        // rewritten.
        EXPECT_EQ(now.inode, state.inode) << name;
    }
    for (const auto& [name, bytes] : c.written) {
        ASSERT_EQ(after.count(name), 1u) << name;
        EXPECT_EQ(after.at(name).bytes, bytes) << name;
    }
    // Nothing else, such as a temporary file, is left behind.
    std::set<std::string> expected, found;
    for (const auto& file : before) expected.insert(file.first);
    for (const auto& file : c.written) expected.insert(file.first);
    for (const auto& file : after) found.insert(file.first);
    // Comparing the name sets catches both a leftover file and a lost one.
    EXPECT_EQ(found, expected);
}

// The message for the missing input typo.txt, shared by several cases.
const std::string kTypo = "lanxi: typo.txt: 无法打开文件：文件或目录不存在\n";
// kKept and kKeptEnd enclose the reason why the output's old content would be missing from the
// merge.
const std::string kKept = "合并结果不会包含此文件原有的内容（";
const std::string kKeptEnd = "），已保留原文件\n";

// For OutputAfterAUtf16File: u16.txt holds "a" and then a zero byte, so the merged text ends after
// "a" and all.txt, named after it, would go unread; the run refuses and keeps the file. In
// OutputAlsoBeforeTheZeroByte all.txt is read first, giving x, B, then a, written as a, B, x with
// CRLF, and the old file goes to the trash. In DeviceInputEndsAtItsZeroByte /dev/zero adds
// nothing, so the count is 1. The lambda names each instance after its case.
INSTANTIATE_TEST_SUITE_P(
    Merges, LanxiMergeKeepsFiles,
    ::testing::Values(MergeRun{"OutputAfterAMissingInput",
                               {"--output", "all.txt", "typo.txt", "all.txt", "new.txt"},
                               1,
                               "",
                               kTypo,
                               {}},
                      MergeRun{"OutputAfterADirectory",
                               {"--output", "all.txt", "sub", "all.txt"},
                               1,
                               "",
                               "lanxi: sub: 无法打开文件：是目录，不是文件\n",
                               {}},
                      MergeRun{"OutputAfterASocket",
                               {"--output", "all.txt", "new.txt", "sock", "all.txt"},
                               1,
                               "",
                               "lanxi: sock: 无法打开文件：是套接字，不是普通文件\n",
                               {}},
                      MergeRun{"OutputAfterAUtf16File",
                               {"--output", "all.txt", "u16.txt", "all.txt", "new.txt"},
                               1,
                               "",
                               "lanxi: all.txt: " + kKept +
                                   "合并的文本在其前的输入 u16.txt 中的零字节处结束" + kKeptEnd,
                               {}},
                      MergeRun{"OutputThroughLinks",
                               {"--output", "link.txt", "typo.txt", "hard.txt"},
                               1,
                               "",
                               kTypo,
                               {}},
                      // Regression: a typo replaced the list with the inputs before it.
                      MergeRun{"OutputFirstThenAFailedInput",
                               {"--output", "all.txt", "all.txt", "new.txt", "typo.txt", "u16.txt"},
                               1,
                               "",
                               kTypo,
                               {}},
                      // Regression: a lone typo emptied the output.
                      MergeRun{"OnlyATypo", {"--output", "all.txt", "typo.txt"}, 1, "", kTypo, {}},
                      // Names are escaped: a line break or an escape sequence stays on one line.
                      MergeRun{"NameWithControlCharacters",
                               {"--output", "all.txt", "new.txt", "a\nb\x1B[31m"},
                               1,
                               "",
                               "lanxi: a\\nb\\x1B[31m: 无法打开文件：文件或目录不存在\n",
                               {}},
                      // Named again after the zero byte, the output is already in the merge.
                      MergeRun{"OutputAlsoBeforeTheZeroByte",
                               {"--output", "all.txt", "all.txt", "u16.txt", "all.txt"},
                               0,
                               "文件合并整理完毕！共计：3\n",
                               "lanxi: all.txt: 原有文件已移到回收站\n",
                               {{"all.txt", "a\r\nB\r\nx\r\n"}}},
                      // Not read after the zero byte, but still opened, so a typo is still named.
                      MergeRun{"MissingInputAfterTheZeroByte",
                               {"--output", "out.txt", "u16.txt", "typo.txt"},
                               1,
                               "",
                               kTypo,
                               {}},
                      // Named by the user, a device is read: its text ends at its
                      // first zero byte, at once for /dev/zero.
                      MergeRun{"DeviceInputEndsAtItsZeroByte",
                               {"--output", "out.txt", "new.txt", "/dev/zero"},
                               0,
                               "文件合并整理完毕！共计：1\n",
                               "",
                               {{"out.txt", "a\r\n"}}},
                      MergeRun{"SocketInputFailsAtOnce",
                               {"--output", "out.txt", "new.txt", "sock"},
                               1,
                               "",
                               "lanxi: sock: 无法打开文件：是套接字，不是普通文件\n",
                               {}}),
    [](const ::testing::TestParamInfo<MergeRun>& param) { return std::string(param.param.name); });

TEST(Lanxi, MergeUsageErrorsExitTwo) {
    TempDir dir;
    WriteFile(dir / "a.txt", "a\r\n");
    // Each call misses or misuses one thing: no output, no input, --out which merge does not take,
    // and a --memory value that is not a size or is zero.
    const std::vector<std::vector<std::string>> calls = {
        {"merge"},
        {"merge", "a.txt"},
        {"merge", "--output", "out.txt"},
        {"merge", "--output"},
        {"merge", "--output", "out.txt", "--out", "x", "a.txt"},
        {"merge", "--memory", "lots", "--output", "out.txt", "a.txt"},
        {"merge", "--memory", "0", "--output", "out.txt", "a.txt"},
    };
    for (const auto& args : calls) {
        const Outcome r = RunLanxi(args, dir.path());
        EXPECT_EQ(r.status, 2) << args.size();
        EXPECT_NE(r.err.find("用法"), std::string::npos);
    }
    // Only the input remains, so no usage error created the output.
    EXPECT_EQ(ListDir(dir.path()), "a.txt ");
}

}  // namespace
}  // namespace lanxi
