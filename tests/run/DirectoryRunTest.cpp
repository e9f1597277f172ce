#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include "run/DirectoryRun.h"
#include "tests/support/RecordingView.h"
#include "tests/support/TestFiles.h"

namespace lanxi {
namespace {

using testing::RecordingView;
using testing::TempDir;
using testing::WriteFile;
using Strings = std::vector<std::string>;

// Steps that only record which mode's step saw which file.
RunSteps RecordingSteps(Strings& seen) {
    auto record = [&seen](const char* mode) {
        return [&seen, mode](WorkState& state, RunView&) {
            seen.push_back(std::string(mode) + " " + state.currentFile);
        };
    };
    RunSteps steps;
    steps.excel = record("excel");
    steps.email = record("email");
    steps.mobile = record("mobile");
    return steps;
}

Strings Calls(const RecordingView& view, const std::string& prefix) {
    Strings found;
    for (const auto& call : view.calls)
        if (call.rfind(prefix, 0) == 0) found.push_back(call);
    return found;
}

TEST(DirectoryRun, PreparesWalksReportsAndRunsTheSelectedFiles) {
    TempDir t;
    WriteFile(t / "LIST.TXT", "x");
    WriteFile(t / "data.csv", "x");
    RecordingView view;
    WorkState state;
    state.foundCount = 9;
    state.resultList.Add("old@example.com");
    state.foundFiles = {"/from/an/earlier/walk.txt"};
    Strings seen;
    DirectoryRun run(state, view, RecordingSteps(seen));

    const RunSummary summary = run.Start(t.path());

    EXPECT_EQ(summary.files, 1);
    EXPECT_EQ(seen, Strings{"email " + (t / "LIST.TXT")});
    EXPECT_EQ(state.foundFiles, Strings{t / "LIST.TXT"});
    EXPECT_EQ(run.DiskScan1().StartDirectory, t.path());
    // Up to the walk: the status line, the panels, the status line emptied.
    EXPECT_EQ(Strings(view.calls.begin(), view.calls.begin() + 7),
              (Strings{"status 当前搜索目录: " + t.path(), "panel1 0", "panel3 ", "panel5 ",
                       "status ", "status 找到下级目录: " + t.path(), "messages"}));
    // Every file is named, selected or not; the run empties the line first.
    Strings named = Calls(view, "status 找到文件: ");
    std::sort(named.begin(), named.end());
    EXPECT_EQ(named, (Strings{"status 找到文件: " + (t / "LIST.TXT"),
                              "status 找到文件: " + (t / "data.csv")}));
    const auto runStart = std::find(view.calls.begin(), view.calls.end(), "clear");
    ASSERT_NE(runStart, view.calls.end());
    EXPECT_EQ(*(runStart - 1), "status ");
}

TEST(DirectoryRun, NothingFoundStillRunsAndEmptiesTheList) {
    TempDir t;
    WriteFile(t / "a.dat", "x");
    RecordingView view;
    WorkState state;
    state.foundFiles = {"/stale.txt"};
    Strings seen;
    DirectoryRun run(state, view, RecordingSteps(seen));
    const RunSummary summary = run.Start(t.path());
    EXPECT_EQ(summary.files, 0);
    EXPECT_TRUE(state.foundFiles.empty());
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(view.calls.back(), "panel6 文件搜索提取保存完毕！共 0 项");
}

TEST(DirectoryRun, ModeSwitchedDuringTheWalkSelectsByTheNewModeFromThenOn) {
    TempDir t;
    for (const char* dir : {"first", "second"}) {
        ::mkdir((t / dir).c_str(), 0755);
        WriteFile(t / dir + "/a.txt", "x");
        WriteFile(t / dir + "/b.xls", "x");
    }
    RecordingView view;
    view.mode = ScanMode::Email;
    WorkState state;
    Strings seen;
    DirectoryRun run(state, view, RecordingSteps(seen));
    int entered = 0;
    std::string switchedIn;  // the directory entered after the switch
    view.duringMessages = [&] {
        if (++entered == 3) {
            view.mode = ScanMode::Excel;
            const std::string prefix = "status 找到下级目录: ";
            switchedIn = Calls(view, prefix).back().substr(prefix.size());
        }
    };
    run.Start(t.path());
    ASSERT_FALSE(switchedIn.empty());
    const std::string before = switchedIn == t / "first" ? t / "second" : t / "first";
    EXPECT_EQ(state.foundFiles, (Strings{before + "/a.txt", switchedIn + "/b.xls"}));
    // The run reads the mode again for each file: by now it is Excel.
    EXPECT_EQ(seen, (Strings{"excel " + before + "/a.txt", "excel " + switchedIn + "/b.xls"}));
}

TEST(DirectoryRun, AViewThatFailsDuringTheWalkStopsBeforeTheRun) {
    TempDir t;
    WriteFile(t / "a.txt", "x");
    RecordingView view;
    view.duringMessages = [] { throw std::runtime_error("window gone"); };
    WorkState state;
    Strings seen;
    DirectoryRun run(state, view, RecordingSteps(seen));
    EXPECT_THROW(run.Start(t.path()), std::runtime_error);
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(Calls(view, "clear"), Strings{});
}

}  // namespace
}  // namespace lanxi
