#include <gtest/gtest.h>

#include "RecordingView.h"
#include "extract/IoError.h"
#include "run/RunFileList.h"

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
                                   "panel6 文件搜索提取保存完毕！"}));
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
    EXPECT_EQ(view.calls.back(), "panel6 文件搜索提取保存完毕！（1 个文件失败）");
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
    EXPECT_EQ(view.calls.back(), "panel6 文件搜索提取保存完毕！");
}

TEST(RunFileList, MissingStepFailsTheFileOnly) {
    RecordingView view;
    view.mode = ScanMode::Excel;
    WorkState state;
    RunSteps steps;  // no Excel step
    const RunSummary summary = RunFileList({"/book.xlsx"}, state, view, steps);
    EXPECT_EQ(summary.failed, 1);
}

}  // namespace
}  // namespace lanxi
