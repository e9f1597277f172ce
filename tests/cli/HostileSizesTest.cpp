// Inputs of sizes no real list has, and a run that meets the system's
// limits: each ends in bounded memory with what a plain run gives, or with a
// reason, never with a file lost to the limit.
#include <gtest/gtest.h>

#include <string>

#include "LanxiProcess.h"
#include "tests/support/TestFiles.h"

namespace lanxi {
namespace {

using testing::Outcome;
using testing::ProcessOptions;
using testing::RunLanxi;
using testing::TempDir;
using testing::WriteFile;

std::string Repeat(char c, std::size_t n) {
    return std::string(n, c);
}

// Standard input from a pipe reads again what the rules read again from a
// file (a local part longer than the run keeps, begun in an earlier read),
// so `cat f | lanxi email` gives what `lanxi email f` gives.
TEST(HostileSizes, APipeGivesWhatTheFileGives) {
    TempDir dir;
    std::string crossing;  // local parts of 75 bytes across every read boundary
    for (int i = 0; i < 20000; ++i) {
        const std::string number = std::to_string(10000 + i);
        crossing += Repeat('x', 70) + number + "@host" + std::to_string(i % 7) + ".cn\n";
    }
    // A domain that runs on for megabytes after its "..": its local part is
    // taken only when the domain ends, far beyond the pipe's look-back.
    const std::string farDomain =
        Repeat('y', 300000) + "@host.cn.." + Repeat('a', 3000000) + "\nok@fine.cn\n";
    const struct {
        const char* name;
        std::string text;
        int status;
        std::size_t items;
    } cases[] = {
        {"crossing", crossing, 0, 20000},
        {"farDomain", farDomain, 0, 2},
        {"tooLong", Repeat('z', 1500000) + "@host.cn\n", 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir / c.name;
        WriteFile(path, c.text);
        const Outcome file = RunLanxi({"email", path}, dir.path());
        ProcessOptions piped;
        piped.input = path;
        piped.inputThroughPipe = true;
        const Outcome pipe = RunLanxi({"email", "-"}, dir.path(), piped);
        EXPECT_EQ(file.status, c.status) << file.err;
        EXPECT_EQ(pipe.status, c.status) << pipe.err;
        EXPECT_EQ(pipe.out, file.out);
        EXPECT_EQ(static_cast<std::size_t>(std::count(file.out.begin(), file.out.end(), '\n')),
                  c.items);
        if (c.status != 0) {
            EXPECT_NE(pipe.err.find("地址太长（超过 1 MiB）"), std::string::npos) << pipe.err;
        }
    }
}

// Results wait to be put in place in the list's order, and a run's
// workers each hold an input and a result: under a small descriptor limit
// the run works with fewer of both, and every file still gets its result.
TEST(HostileSizes, ASmallDescriptorLimitFailsNoFile) {
    TempDir in;
    for (int i = 0; i < 300; ++i) {
        WriteFile(in / ("f" + std::to_string(i) + ".txt"),
                  "a" + std::to_string(i) + "@example.com");
    }
    const struct {
        rlim_t openFiles;
        const char* jobs;
    } cases[] = {{16, "1"}, {16, "4"}, {64, "8"}, {256, "64"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.openFiles) + " descriptors, -j " + c.jobs);
        TempDir out;
        ProcessOptions limited;
        limited.openFiles = c.openFiles;
        const Outcome r =
            RunLanxi({"scan", "--mode", "email", "-j", c.jobs, "--out", out.path(), in.path()},
                     in.path(), limited);
        EXPECT_EQ(r.status, 0) << r.err.substr(0, 500);
        EXPECT_EQ(r.out, "文件搜索提取保存完毕！\n");
        const auto results = testing::Snapshot(out.path());
        EXPECT_EQ(results.size(), 300u);
        EXPECT_EQ(results.at(out / "f299.txt"), "a299@example.com\r\n");
    }
}

}  // namespace
}  // namespace lanxi
