// Names the user types are read whatever they are: "-" is standard input, a
// named pipe or a device is a stream (a workbook's is spooled first), and a
// list of names may come from a file or from standard input.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "LanxiProcess.h"
#include "tests/support/TestFiles.h"

namespace lanxi {
namespace {

using namespace std::chrono_literals;
using testing::ListDir;
using testing::Outcome;
using testing::ProcessOptions;
using testing::ReadFile;
using testing::RunLanxi;
using testing::Snapshot;
using testing::TempDir;
using testing::WriteFile;

// A named pipe at `path` that a thread fills with `bytes` once a reader
// opens it. Destroyed, it lets the thread go even if nobody ever read.
class FedPipe {
public:
    FedPipe(const std::string& path, std::string bytes) : path_(path) {
        if (::mkfifo(path.c_str(), 0600) != 0) throw std::runtime_error("mkfifo " + path);
        writer_ = std::thread([this, bytes = std::move(bytes)] {
            const int fd = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC);
            for (std::size_t done = 0; fd >= 0 && done < bytes.size();) {
                const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
                if (put <= 0) break;
                done += static_cast<std::size_t>(put);
            }
            if (fd >= 0) ::close(fd);
        });
    }
    ~FedPipe() {
        // A reader that never came: open the other end so the writer's open returns.
        const int unblock = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        writer_.join();
        if (unblock >= 0) ::close(unblock);
    }

private:
    std::string path_;
    std::thread writer_;
};

ProcessOptions Limited(const std::string& input = "/dev/null") {
    ProcessOptions options;
    options.limit = 20s;
    options.input = input;
    return options;
}

void WriteBook(const std::string& path) {
    lxw_workbook* book = workbook_new(path.c_str());
    lxw_worksheet* sheet = workbook_add_worksheet(book, "名单");
    for (int row = 0; row < 2000; ++row) {
        worksheet_write_string(sheet, static_cast<lxw_row_t>(row), 0,
                               ("张三" + std::to_string(row)).c_str(), nullptr);
        worksheet_write_number(sheet, static_cast<lxw_row_t>(row), 1, row * 1.5, nullptr);
    }
    if (workbook_close(book) != LXW_NO_ERROR) throw std::runtime_error("cannot write " + path);
}

// More than a pipe holds and more than one read of the text reader.
std::string ManyAddresses() {
    std::string text;
    for (int i = 0; i < 40000; ++i) text += "user" + std::to_string(i) + "@example.com, ";
    return text;
}

TEST(StreamInput, ExcelReadsAWorkbookFromStandardInputAsFromItsFile) {
    TempDir in, work;
    WriteBook(in / "book.xlsx");
    const Outcome file = RunLanxi({"excel", in / "book.xlsx"}, work.path(), Limited());
    ASSERT_EQ(file.status, 0) << file.err;
    ASSERT_GT(file.out.size(), 20000u);
    // Standard input a file, then a pipe (spooled, as the reader seeks).
    const Outcome redirected = RunLanxi({"excel", "-"}, work.path(), Limited(in / "book.xlsx"));
    EXPECT_EQ(redirected.status, 0) << redirected.err;
    EXPECT_EQ(redirected.out, file.out);
    const FedPipe pipe(in / "pipe", ReadFile(in / "book.xlsx"));
    const Outcome piped = RunLanxi({"excel", "-"}, work.path(), Limited(in / "pipe"));
    EXPECT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(piped.out, file.out);
    EXPECT_EQ(ListDir(work.path()), "");
}

TEST(StreamInput, ExcelRefusesAStreamThatIsNoWorkbookWithoutReadingItAll) {
    TempDir in, work;
    // /dev/zero never ends: only the first bytes may be read.
    ASSERT_EQ(::symlink("/dev/zero", (in / "zero.xlsx").c_str()), 0);
    const Outcome r = RunLanxi({"excel", in / "zero.xlsx"}, work.path(), Limited());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("zero.xlsx: 不是 Excel 工作簿"), std::string::npos) << r.err;
}

TEST(StreamInput, ANamedPipeGivenByNameIsReadInFull) {
    TempDir in, work;
    const std::string text = ManyAddresses();
    WriteFile(in / "list.txt", text);
    WriteBook(in / "book.xlsx");
    const Outcome emails = RunLanxi({"email", in / "list.txt"}, work.path(), Limited());
    const Outcome sheet = RunLanxi({"excel", in / "book.xlsx"}, work.path(), Limited());
    ASSERT_EQ(emails.status, 0) << emails.err;

    struct Case {
        std::string command;
        std::string bytes;
        std::string expected;
    };
    for (const Case& c :
         {Case{"email", text, emails.out}, Case{"excel", ReadFile(in / "book.xlsx"), sheet.out}}) {
        SCOPED_TRACE(c.command);
        const std::string pipe = in / ("pipe-" + c.command);
        const FedPipe fed(pipe, c.bytes);
        const Outcome r = RunLanxi({c.command, pipe}, work.path(), Limited());
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, c.expected);
    }
    // A device named by the user is read too; the text ends at its first zero byte.
    const Outcome zero = RunLanxi({"mobile", "/dev/zero"}, work.path(), Limited());
    EXPECT_EQ(zero.status, 0) << zero.err;
    EXPECT_EQ(zero.out, "");
}

TEST(StreamInput, MergeTakesStandardInputAndPipesAmongItsInputs) {
    TempDir dir;
    WriteFile(dir / "a.txt", "b\r\na\r\n");
    WriteFile(dir / "stdin", "c\na\n");
    const FedPipe pipe(dir / "pipe", "z\r\n");
    const Outcome r = RunLanxi({"merge", "--output", "all.txt", "a.txt", "-", "pipe"}, dir.path(),
                               Limited(dir / "stdin"));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadFile(dir / "all.txt"), "a\r\nb\r\nc\r\nz\r\n");
}

TEST(StreamInput, NamesComeFromAListOnStandardInputOrInAFile) {
    TempDir in, work;
    const std::vector<std::string> names = {"with space.txt", "two\nlines.txt", "名单.txt"};
    std::string nulList;
    for (std::size_t i = 0; i < names.size(); ++i) {
        WriteFile(in / names[i], "u" + std::to_string(i) + "@example.com");
        nulList += in / names[i] + '\0';
    }
    WriteFile(in / "nul-list", nulList);
    const Outcome fromInput =
        RunLanxi({"email", "--files0-from", "-"}, work.path(), Limited(in / "nul-list"));
    EXPECT_EQ(fromInput.status, 0) << fromInput.err;
    EXPECT_EQ(fromInput.out, "u0@example.com\nu1@example.com\nu2@example.com\n");

    // One a line: a CR is part of the name, as any byte is, and blank lines are skipped.
    WriteFile(in / "line-list", in / names[0] + "\r\n\n" + in / names[2] + "\n");
    const Outcome fromFile =
        RunLanxi({"email", "--files-from", in / "line-list"}, work.path(), Limited());
    EXPECT_EQ(fromFile.status, 1);
    EXPECT_EQ(fromFile.out, "u2@example.com\n");
    EXPECT_NE(fromFile.err.find("with space.txt\\r: 无法打开文件"), std::string::npos)
        << fromFile.err;

    struct Refused {
        std::vector<std::string> args;
        std::string input;
        std::string message;
    };
    WriteFile(in / "dash-list", std::string("-") + '\0');
    for (const Refused& c : {
             Refused{{"email", "--files0-from", in / "nul-list", in / names[0]},
                     "/dev/null",
                     "不能再在命令行上给出文件"},
             Refused{{"email", "--files0-from", "-"}, in / "dash-list", "名单中不能有 -"},
             Refused{{"mobile", "--files-from", in / "missing"}, "/dev/null", "无法打开文件"},
             Refused{{"scan", "--mode", "email", "--files-from", in / "line-list", in.path()},
                     "/dev/null",
                     "不接受 --files-from"},
         }) {
        const Outcome r = RunLanxi(c.args, work.path(), Limited(c.input));
        EXPECT_EQ(r.status, 2) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
    EXPECT_EQ(ListDir(work.path()), "");
}

}  // namespace
}  // namespace lanxi
