// What a real folder holds besides text files, given to the real `lanxi`:
// every step fails at once with its reason, the run goes on, and every file
// that was there before is there afterwards, byte for byte.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>

#include "LanxiProcess.h"
#include "tests/support/TestFiles.h"

namespace lanxi {
namespace {

using namespace std::chrono_literals;
using testing::ListDir;
using testing::MakeSocket;
using testing::Outcome;
using testing::ProcessOptions;
using testing::ReadFile;
using testing::RunLanxi;
using testing::Snapshot;
using testing::TempDir;
using testing::WriteFile;

constexpr ProcessOptions kMustNotHang{20s};

// Entries named so that every mode would take them, none of them a file.
struct Special {
    std::string name;
    std::string reason;
};

std::vector<Special> MakeSpecials(const TempDir& in, const std::string& extension) {
    std::vector<Special> specials = {
        {"pipe" + extension, "是命名管道，不是普通文件"},
        {"socket" + extension, "是套接字，不是普通文件"},
        {"folder" + extension, "是目录，不是文件"},
        {"zero" + extension, "是设备，不是普通文件"},
    };
    EXPECT_EQ(::mkfifo((in / specials[0].name).c_str(), 0644), 0);
    MakeSocket(in / specials[1].name);
    EXPECT_EQ(::mkdir((in / specials[2].name).c_str(), 0755), 0);
    EXPECT_EQ(::symlink("/dev/zero", (in / specials[3].name).c_str()), 0);
    return specials;
}

TEST(HostileInputs, SocketsAndFoldersFailAtOnceInEveryMode) {
    struct Mode {
        const char* command;
        const char* extension;
    };
    for (const Mode mode : {Mode{"email", ".txt"}, Mode{"mobile", ".txt"}, Mode{"excel", ".xls"}}) {
        SCOPED_TRACE(mode.command);
        TempDir in, out;
        // A named pipe or a device named on the command line is read as a
        // stream (StreamInputTest); a socket or a folder never can be.
        const auto all = MakeSpecials(in, mode.extension);
        const std::vector<Special> specials = {all[1], all[2]};
        const auto before = Snapshot(in.path());
        std::vector<std::string> args = {mode.command, "--out", out.path()};
        for (const Special& special : specials) args.push_back(in / special.name);

        const Outcome r = RunLanxi(args, in.path(), kMustNotHang);
        EXPECT_EQ(r.status, 1) << r.err;
        for (const Special& special : specials) {
            EXPECT_NE(r.err.find(in / special.name + ": 无法打开文件：" + special.reason),
                      std::string::npos)
                << r.err;
        }
        EXPECT_EQ(r.out, "文件搜索提取保存完毕！（2 个文件失败）\n");
        EXPECT_EQ(Snapshot(in.path()), before);
        EXPECT_EQ(ListDir(out.path()), "");
    }
}

TEST(HostileInputs, AWalkReportsSpecialEntriesAndTheStepRefusesThem) {
    TempDir in, out;
    const auto specials = MakeSpecials(in, ".txt");
    WriteFile(in / "good.txt", "a@example.com");
    const auto before = Snapshot(in.path());
    const Outcome r = RunLanxi({"scan", "--mode", "email", "--out", out.path(), in.path()},
                               in.path(), kMustNotHang);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.out, "文件搜索提取保存完毕！（3 个文件失败）\n");
    EXPECT_EQ(ReadFile(out / "good.txt"), "a@example.com\r\n");
    EXPECT_EQ(Snapshot(in.path()), before);
}

// A result whose name is that of another input of the same run (the other
// input's name differs only after its last dot, or a link leads there) must
// not replace it.
TEST(HostileInputs, NoResultReplacesAnotherInputOfTheRun) {
    TempDir dir;
    WriteFile(dir / "list.csv", "a@example.com");
    WriteFile(dir / "list.txt", "b@example.com");
    ::mkdir((dir / "bak").c_str(), 0755);
    WriteFile(dir / "bak/data.txt", "c@example.com");
    WriteFile(dir / "bak/data.txt~", "d@example.com");
    ::mkdir((dir / "out").c_str(), 0755);
    WriteFile(dir / "keep.txt", "e@example.com");
    ASSERT_EQ(::symlink("../keep.txt", (dir / "out/notes.txt").c_str()), 0);
    WriteFile(dir / "notes.csv", "f@example.com");
    const auto before = Snapshot(dir.path());

    struct Case {
        std::vector<std::string> args;
        std::string refused;  // the input whose result would have replaced an input
        std::string reason;   // part of the reason
    };
    const Case cases[] = {
        {{"email", "--out", dir.path(), dir / "list.csv", dir / "list.txt"},
         dir / "list.csv",
         "另一个文件 " + dir / "list.txt"},
        // The backup's result, second with that name, is "data (2).txt".
        {{"scan", "--mode", "email", "--out", dir / "bak", dir / "bak"},
         dir / "bak/data.txt",
         "同一个文件"},
        {{"email", "--out", dir / "out", dir / "notes.csv", dir / "keep.txt"},
         dir / "notes.csv",
         "另一个文件 " + dir / "keep.txt"},
    };
    for (const Case& c : cases) {
        const Outcome r = RunLanxi(c.args, dir.path(), kMustNotHang);
        EXPECT_EQ(r.status, 1) << r.err;
        const std::size_t line = r.err.find("lanxi: " + c.refused + ": ");
        ASSERT_NE(line, std::string::npos) << r.err;
        const std::string message = r.err.substr(line, r.err.find('\n', line) - line);
        EXPECT_NE(message.find(c.reason), std::string::npos) << message;
    }
    // What the runs could save went to new names: out/keep.txt, and, second
    // with their names in their runs, list.txt's and data.txt~'s.
    auto after = Snapshot(dir.path());
    EXPECT_EQ(after.erase(dir / "out/keep.txt"), 1u);
    EXPECT_EQ(after.erase(dir / "list (2).txt"), 1u);
    EXPECT_EQ(after.erase(dir / "bak/data (2).txt"), 1u);
    EXPECT_EQ(after, before);
}

TEST(HostileInputs, ALongNameStillGetsItsResult) {
    TempDir in, out;
    // 80 Chinese characters: 240 bytes of UTF-8, 250 with the extension.
    std::string stem;
    for (int i = 0; i < 80; ++i) stem += "名";
    stem += "列表";
    const std::string name = stem.substr(0, 246) + ".txt";
    ASSERT_EQ(name.size(), 250u);
    WriteFile(in / name, "a@example.com");
    const Outcome r = RunLanxi({"email", "--out", out.path(), in / name}, in.path(), kMustNotHang);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadFile(out / name), "a@example.com\r\n");
}

TEST(HostileInputs, MessagesStayOnOneLineWhateverTheName) {
    TempDir in, out;
    const std::string name = "two\nlines\x1B[2J\xC3\xFB.txt";
    ::mkdir((in / name).c_str(), 0755);
    const Outcome r = RunLanxi({"email", "--out", out.path(), in / name}, in.path(), kMustNotHang);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "lanxi: " + in.path() +
                         "/two\\nlines\\x1B[2J\\xC3\\xFB.txt: 无法打开文件：是目录，不是文件\n");
}

// Interrupted at any moment, a merge leaves its output as it was or complete,
// and no temporary file.
TEST(HostileInputs, AMergeEndedBySignalsLeavesNoTemporaryFile) {
    TempDir dir;
    std::string lines;
    for (int i = 0; i < 400000; ++i)
        lines += "line " + std::to_string(i * 7919LL % 1000003) + "\r\n";
    WriteFile(dir / "big.txt", lines);
    WriteFile(dir / "all.txt", "old\r\n");
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(RunLanxi({"merge", "--output", "all.txt", "big.txt"}, dir.path()).status, 0);
    const auto whole = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start);
    // The temporary file lives at the end, while the result is written.
    struct Try {
        int signal;
        double share;  // of the whole merge's time
    };
    for (const Try t : {Try{SIGTERM, 0.1}, Try{SIGTERM, 0.6}, Try{SIGTERM, 0.85}, Try{SIGTERM, 0.9},
                        Try{SIGTERM, 0.95}, Try{SIGINT, 0.9}, Try{SIGHUP, 0.95}}) {
        WriteFile(dir / "all.txt", "old\r\n");
        const ProcessOptions options{20s, t.signal,
                                     std::chrono::milliseconds(static_cast<int>(
                                         static_cast<double>(whole.count()) * t.share))};
        const Outcome r =
            RunLanxi({"merge", "--output", "all.txt", "big.txt"}, dir.path(), options);
        ASSERT_NE(r.status, Outcome::kHung);
        EXPECT_EQ(ListDir(dir.path()), "all.txt big.txt ");
        const std::string all = ReadFile(dir / "all.txt");
        EXPECT_TRUE(all == "old\r\n" || all.size() == lines.size()) << all.size();
        if (r.signal != 0) {
            EXPECT_EQ(r.signal, t.signal);
        }
    }
}

// Results are made durable a batch at a time; killed at any moment (no
// handler runs for SIGKILL), a run leaves each result complete or absent,
// never half written, and the inputs untouched.
TEST(HostileInputs, AKilledRunLeavesNoHalfResult) {
    TempDir in, expected;
    std::vector<std::string> files;
    for (int i = 0; i < 300; ++i) {
        std::string text;
        for (int j = 0; j < 200; ++j) text += "u" + std::to_string(i * 1000 + j) + "@example.com ";
        files.push_back(in / ("f" + std::to_string(i) + ".txt"));
        WriteFile(files.back(), text);
    }
    std::vector<std::string> args = {"email", "--out", expected.path()};
    args.insert(args.end(), files.begin(), files.end());
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(RunLanxi(args, in.path()).status, 0);
    const auto whole = std::chrono::steady_clock::now() - start;
    const auto inputs = Snapshot(in.path());
    const auto results = Snapshot(expected.path());

    for (const double share : {0.2, 0.4, 0.6, 0.8, 0.95}) {
        TempDir out;
        args[2] = out.path();
        const ProcessOptions options{
            20s, SIGKILL, std::chrono::duration_cast<std::chrono::milliseconds>(whole * share)};
        const Outcome r = RunLanxi(args, in.path(), options);
        ASSERT_NE(r.status, Outcome::kHung);
        EXPECT_EQ(Snapshot(in.path()), inputs);
        for (const auto& [path, bytes] : Snapshot(out.path())) {
            const std::string name = path.substr(out.path().size() + 1);
            if (name.rfind(".lanxi-tmp-", 0) == 0) continue;  // nothing removes them after SIGKILL
            const auto want = results.find(expected / name);
            ASSERT_NE(want, results.end()) << name;
            EXPECT_EQ(bytes, want->second) << name;
        }
    }
}

}  // namespace
}  // namespace lanxi
