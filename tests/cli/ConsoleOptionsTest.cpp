// What a user of the tools beside `lanxi` reaches for: each subcommand's
// --help, -V, a scan that prints like the other modes, -q and --report.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "LanxiProcess.h"
#include "tests/support/TestFiles.h"

namespace lanxi {
namespace {

using testing::ListDir;
using testing::Outcome;
using testing::ReadFile;
using testing::RunLanxi;
using testing::Snapshot;
using testing::TempDir;
using testing::WriteFile;

TEST(ConsoleOptions, EachSubcommandAnswersHelpWithItsOwnUsage) {
    TempDir dir;
    for (const std::string command : {"email", "mobile", "excel", "scan", "merge"}) {
        for (const char* option : {"--help", "-h"}) {
            // Even after options that would otherwise need more.
            const Outcome r = RunLanxi({command, "-q", option}, dir.path());
            EXPECT_EQ(r.status, 0) << command << option;
            EXPECT_EQ(r.out.rfind("用法：lanxi " + command + " ", 0), 0u) << r.out;
            EXPECT_NE(r.out.find("--help"), std::string::npos) << command;
            EXPECT_EQ(r.err, "");
        }
    }
    const Outcome version = RunLanxi({"-V"}, dir.path());
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, RunLanxi({"--version"}, dir.path()).out);
    EXPECT_EQ(ListDir(dir.path()), "");
}

// Run in a folder holding the user's own notes with a result's name, a scan
// without --out once saved its results there, over the notes.
TEST(ConsoleOptions, ScanWithoutOutPrintsAndLeavesTheFolderAlone) {
    TempDir dir;
    WriteFile(dir / "a.txt", "a@example.com");
    ASSERT_EQ(::mkdir((dir / "sub").c_str(), 0755), 0);
    WriteFile(dir / "sub/b.txt", "b@example.com");
    const auto before = Snapshot(dir.path());
    const Outcome r = RunLanxi({"scan", "--mode", "email", "."}, dir.path());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("a@example.com\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("b@example.com\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.size(), 28u) << r.out;  // the two items, and no summary
    EXPECT_EQ(Snapshot(dir.path()), before);
}

TEST(ConsoleOptions, ReportHasALinePerInputAndQuietDropsTheSummary) {
    TempDir in, out;
    WriteFile(in / "a.txt", "a@example.com b@example.com");
    WriteFile(in / "tab\there.txt", "c@example.com");
    const std::vector<std::string> inputs = {in / "a.txt", in / "gone.txt", in / "tab\there.txt"};
    std::vector<std::string> args = {"email",        "-q",    "--report",
                                     in / "run.tsv", "--out", out.path()};
    args.insert(args.end(), inputs.begin(), inputs.end());
    const Outcome saved = RunLanxi(args, in.path());
    EXPECT_EQ(saved.status, 1);
    EXPECT_EQ(saved.out, "");  // -q
    EXPECT_EQ(ReadFile(in / "run.tsv"),
              in / "a.txt" + "\t" + out / "a.txt" + "\t2\tok\n" +                 //
                  in / "gone.txt" + "\t-\t0\t无法打开文件：文件或目录不存在\n" +  //
                  in / "tab\\there.txt" + "\t" + out / "tab\\there.txt" + "\t1\tok\n");

    // Printed results have "-" for their result; a report is never written over
    // a file that has something in it.
    const Outcome printed =
        RunLanxi({"mobile", "--report", in / "printed.tsv", in / "a.txt", "-j2"}, in.path());
    EXPECT_EQ(printed.status, 0) << printed.err;
    EXPECT_EQ(ReadFile(in / "printed.tsv"), in / "a.txt" + "\t-\t0\tok\n");
    // Nor is the run started when the report could not be written.
    struct Refused {
        std::string report;
        std::string reason;
    };
    for (const Refused& c : {Refused{in / "a.txt", "报告文件已存在"},
                             Refused{in / "nowhere/run.tsv", "文件或目录不存在"}}) {
        TempDir untouched;
        const Outcome r = RunLanxi(
            {"email", "--report", c.report, "--out", untouched.path(), in / "a.txt"}, in.path());
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
        EXPECT_EQ(ListDir(untouched.path()), "");
    }
    EXPECT_EQ(ReadFile(in / "a.txt"), "a@example.com b@example.com");
}

}  // namespace
}  // namespace lanxi
