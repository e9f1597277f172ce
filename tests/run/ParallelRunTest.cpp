// A run on several threads when the system gives fewer threads than asked,
// or none: the run goes on with what it has, and tells the view what a run
// with every thread tells it.
#include <gtest/gtest.h>

#include "base/IoError.h"
#include "base/ThreadStart.h"
#include "run/RunFileList.h"
#include "tests/support/RecordingView.h"

namespace lanxi {
namespace {

using testing::RecordingView;

struct ThreadStartsLifted {
    ~ThreadStartsLifted() { AllowThreadStarts(-1); }
};

std::vector<std::string> RunWithThreadStarts(int allowed) {
    std::vector<std::string> files;
    for (int i = 0; i < 40; ++i) files.push_back((i % 7 == 3 ? "bad" : "f") + std::to_string(i));
    RunSteps steps;
    steps.email = [](WorkState& state, RunView& view) {
        view.SetPanel(Panel::ItemCount, state.currentFile);
        if (state.currentFile.starts_with("bad")) throw IoError("无法打开文件：文件或目录不存在");
    };
    steps.parallelFiles = 4;
    RecordingView view;
    WorkState state;
    const ThreadStartsLifted lifted;
    AllowThreadStarts(allowed);
    const RunSummary summary = RunFileList(files, state, view, steps);
    EXPECT_EQ(summary.failed, 6) << allowed;
    return view.calls;
}

TEST(ParallelRun, ThreadsThatCannotStartLeaveFewerWorkersNeverAnEnd) {
    const std::vector<std::string> all = RunWithThreadStarts(-1);
    for (int allowed : {0, 1, 3}) EXPECT_EQ(RunWithThreadStarts(allowed), all) << allowed;
}

}  // namespace
}  // namespace lanxi
