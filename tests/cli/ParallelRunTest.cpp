// Several files at once: whatever the number of workers, a run gives the
// same results, the same messages in the same order and the same summary as
// a run of one file at a time.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "LanxiProcess.h"
#include "tests/support/TestFiles.h"

namespace lanxi {
namespace {

using testing::Outcome;
using testing::RunLanxi;
using testing::Snapshot;
using testing::TempDir;
using testing::WriteFile;

// Good files of different sizes among failures of every kind.
void MakeMixedFolder(const TempDir& in) {
    for (int i = 0; i < 60; ++i) {
        const std::string name = in / ("f" + std::to_string(i));
        switch (i % 6) {
            case 0:
                ::mkdir((name + ".txt").c_str(), 0755);
                break;
            case 1:
                ::mkfifo((name + ".txt").c_str(), 0644);
                break;
            case 2:
                WriteFile(name + ".txt", std::string(static_cast<std::size_t>(i) * 5000, 'x') +
                                             " a" + std::to_string(i) + "@example.com 13812345678");
                break;
            case 3:
                // An editor's backup of the file before: both have one result
                // name, and both results stay, the later as "NAME (2).txt".
                WriteFile(in / ("f" + std::to_string(i - 1) + ".txt~"),
                          "b" + std::to_string(i) + "#example.org");
                break;
            default:
                WriteFile(name + ".txt", "c" + std::to_string(i) + "@example.net 1391234567" +
                                             std::to_string(i % 10));
        }
    }
}

TEST(ParallelRun, AnyNumberOfWorkersGivesWhatOneGives) {
    TempDir in;
    MakeMixedFolder(in);
    for (const char* mode : {"email", "mobile"}) {
        SCOPED_TRACE(mode);
        std::map<std::string, std::string> first;
        Outcome one;
        for (const char* jobs : {"1", "2", "7"}) {
            TempDir out;
            const Outcome r =
                RunLanxi({"scan", "--mode", mode, "-j", jobs, "--out", out.path(), in.path()},
                         in.path(), testing::ProcessOptions{std::chrono::seconds(60)});
            std::map<std::string, std::string> results;
            for (const auto& [path, bytes] : Snapshot(out.path())) {
                results[path.substr(out.path().size())] = bytes;
            }
            if (std::string(jobs) == "1") {
                one = r;
                first = results;
                EXPECT_EQ(r.status, 1);
                EXPECT_EQ(r.out, "文件搜索提取保存完毕！（10 个文件失败）\n");
                EXPECT_EQ(results.size(), 40u);
                EXPECT_EQ(results.count("/f2 (2).txt"), 1u);
                continue;
            }
            EXPECT_EQ(r.status, one.status) << jobs;
            EXPECT_EQ(r.out, one.out) << jobs;
            EXPECT_EQ(r.err, one.err) << jobs;
            EXPECT_EQ(results, first) << jobs;
        }
    }
}

}  // namespace
}  // namespace lanxi
