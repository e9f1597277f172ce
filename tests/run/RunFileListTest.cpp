#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "base/IoError.h"
#include "run/RunFileList.h"
#include "run/ScanInterval.h"
#include "tests/support/RecordingView.h"
#include "tests/support/TestFiles.h"

namespace lanxi {
namespace {

using testing::RecordingView;
using Strings = std::vector<std::string>;

// Steps that record what they saw instead of touching files.
struct FakeSteps {
    Strings seen;
    RunSteps steps;
    FakeSteps() {
        auto record = [this](const char* mode) {
            return [this, mode](WorkState& state, RunView&) {
                seen.push_back(std::string(mode) + " " + state.currentFile + " holding " +
                               std::to_string(state.resultList.size()));
                if (state.currentFile.find("bad") != std::string::npos) {
                    state.resultList.Add("leaked@example.com");
                    throw IoError("无法打开文件：文件或目录不存在");
                }
                state.resultList.Clear();
            };
        };
        steps.excel = record("excel");
        steps.email = record("email");
        steps.mobile = record("mobile");
    }
};

TEST(RunFileList, UpdatesTheViewInOrder) {
    RecordingView view;
    view.intervalText = "5";
    WorkState state;
    FakeSteps fake;
    const RunSummary summary = RunFileList({"/a/1.txt", "/a/2.txt"}, state, view, fake.steps);
    EXPECT_EQ(summary.files, 2);
    EXPECT_EQ(summary.failed, 0);
    EXPECT_EQ(view.calls, (Strings{"clear",
                                   "memo /a/1.txt",
                                   "memo /a/2.txt",
                                   "busy",
                                   "panel6 正扫描处理中...",
                                   "panel1 2",
                                   "panel3 ",
                                   "max 2",
                                   "pos 0",
                                   "repaint",
                                   "panel3 1",
                                   "pos 1",
                                   "wait 5",
                                   "panel3 2",
                                   "pos 2",
                                   "wait 5",
                                   "idle",
                                   "pos 0",
                                   "panel5 ",
                                   "panel6 文件搜索提取保存完毕！共 0 项"}));
}

TEST(RunFileList, FailedFileIsMarkedCountedAndLeaksNothing) {
    RecordingView view;
    WorkState state;
    FakeSteps fake;
    const RunSummary summary = RunFileList({"/bad.txt", "/good.txt"}, state, view, fake.steps);
    EXPECT_EQ(summary.failed, 1);
    EXPECT_EQ(fake.seen, (Strings{"email /bad.txt holding 0", "email /good.txt holding 0"}));
    EXPECT_NE(std::find(view.calls.begin(), view.calls.end(),
                        "mark 0  [失败：无法打开文件：文件或目录不存在]"),
              view.calls.end());
    // The failed file still gets its pause.
    EXPECT_EQ(std::count(view.calls.begin(), view.calls.end(), "wait 0"), 2);
    EXPECT_EQ(view.calls.back(), "panel6 文件搜索提取保存完毕！共 0 项（1 个文件失败）");
}

TEST(RunFileList, ModeAndIntervalAreReadAnewForEachFile) {
    RecordingView view;
    WorkState state;
    FakeSteps fake;
    view.intervalText = "abc";
    view.duringPause = [&] {
        view.mode = ScanMode::Mobile;
        view.intervalText = "100000";
    };
    RunFileList({"/1.txt", "/2.txt"}, state, view, fake.steps);
    EXPECT_EQ(fake.seen, (Strings{"email /1.txt holding 0", "mobile /2.txt holding 0"}));
    EXPECT_EQ(std::count(view.calls.begin(), view.calls.end(), "wait 10"), 1);
    EXPECT_EQ(std::count(view.calls.begin(), view.calls.end(), "wait 100000"), 1);
}

TEST(RunFileList, EmptyListEndsAtOnce) {
    RecordingView view;
    WorkState state;
    FakeSteps fake;
    RunFileList({}, state, view, fake.steps);
    EXPECT_TRUE(fake.seen.empty());
    EXPECT_EQ(std::count(view.calls.begin(), view.calls.end(), "panel1 0"), 1);
    EXPECT_EQ(view.calls.back(), "panel6 文件搜索提取保存完毕！共 0 项");
}

TEST(RunFileList, MissingStepFailsTheFileOnly) {
    RecordingView view;
    view.mode = ScanMode::Excel;
    WorkState state;
    RunSteps steps;  // no Excel step
    const RunSummary summary = RunFileList({"/book.xlsx"}, state, view, steps);
    EXPECT_EQ(summary.failed, 1);
}

// Results are made durable in batches, but a run that pauses has the
// results of the files before the pause in place, and a finished run all.
TEST(RunFileList, ResultsAreInPlaceBeforeEachPauseAndAtTheEnd) {
    testing::TempDir in, out;
    std::vector<std::string> files;
    for (int i = 0; i < 5; ++i) {
        files.push_back(in / ("f" + std::to_string(i) + ".txt"));
        testing::WriteFile(files.back(), "u" + std::to_string(i) + "@example.com");
    }
    for (const char* interval : {"5", "0"}) {
        RecordingView view;
        view.saveDirectory = out.slash();
        view.intervalText = interval;
        WorkState state;
        int pauses = 0;
        view.duringPause = [&] {
            if (view.intervalText == "0") return;
            const std::string result = out / ("f" + std::to_string(pauses++) + ".txt");
            EXPECT_TRUE(testing::Exists(result)) << result;
        };
        EXPECT_EQ(RunFileList(files, state, view, RunSteps{}).failed, 0);
        EXPECT_EQ(state.pendingResults, nullptr);
        EXPECT_EQ(testing::ListDir(out.path()), "f0.txt f1.txt f2.txt f3.txt f4.txt ");
        EXPECT_EQ(testing::ReadFile(out / "f4.txt"), "u4@example.com\r\n");
    }
}

// The save folder goes while the third file is worked on: the run stops there
// with one message, one file at a time or several, and counts the files
// without a result (the first two too when their batch had not reached the
// folder yet).
TEST(RunFileList, ALostSaveFolderStopsTheRunWithOneMessage) {
    testing::TempDir in;
    std::vector<std::string> files;
    for (int i = 0; i < 6; ++i) {
        files.push_back(in / ("f" + std::to_string(i) + ".txt"));
        testing::WriteFile(files.back(), "u" + std::to_string(i) + "@example.com");
    }
    for (const int jobs : {1, 2}) {
        SCOPED_TRACE(jobs);
        testing::TempDir parent;
        const std::string out = parent / "out";
        ::mkdir(out.c_str(), 0755);
        RunSteps steps;
        steps.parallelFiles = jobs;
        steps.email = [&](WorkState& state, RunView& view) {
            if (state.currentFile == files[2]) std::filesystem::remove_all(out);
            ExtractEmailFile(state, view);
        };
        RecordingView view;
        view.saveDirectory = out + "/";
        WorkState state;
        const RunSummary summary = RunFileList(files, state, view, steps);
        EXPECT_EQ(summary.failed, 0);
        EXPECT_TRUE(summary.notProcessed == 4 || summary.notProcessed == 6) << summary.notProcessed;
        const std::string message = "message 存盘文件目录 " + out + "/ 已不存在，处理已停止";
        EXPECT_EQ(std::count(view.calls.begin(), view.calls.end(), message), 1);
        EXPECT_EQ(std::count_if(view.calls.begin(), view.calls.end(),
                                [](const std::string& call) { return call.rfind("mark", 0) == 0; }),
                  0);
        EXPECT_EQ(view.calls.back(), "panel6 文件搜索提取已停止！（" +
                                         std::to_string(summary.notProcessed) + " 个文件未处理）");
    }
}

TEST(ScanInterval, ScanIntervalFallsBackToTenAndIsNotClamped) {
    EXPECT_EQ(ReadScanInterval("5"), 5);
    EXPECT_EQ(ReadScanInterval("100000"), 100000);
    EXPECT_EQ(ReadScanInterval("abc"), 10);
    EXPECT_EQ(ReadScanInterval(""), 10);
}

}  // namespace
}  // namespace lanxi
