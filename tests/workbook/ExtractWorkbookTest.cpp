// The export step against a recording server: its calls in order, its
// clean-up on every failure path, and what it leaves behind.
#include <gtest/gtest.h>

#include "base/IoError.h"
#include "run/RunFileList.h"
#include "tests/support/RecordingServer.h"
#include "tests/support/TestFiles.h"
#include "workbook/ExtractWorkbook.h"

namespace lanxi {
namespace {

using testing::ListDir;
using testing::ReadFile;
using testing::RecordingServer;
using testing::RecordingView;
using testing::TempDir;
using testing::WriteFile;
using workbook::ExtractWorkbook;
using workbook::PrivateClipboard;
using Strings = std::vector<std::string>;

struct StepFixture {
    TempDir in;
    TempDir out;
    RecordingView view;
    RecordingServer server{view};
    WorkState state;

    StepFixture() {
        view.saveDirectory = out.slash();
        PrivateClipboard::Instance().Empty();
        WriteFile(in / "book.xlsx", "workbook bytes");
        state.currentFile = in / "book.xlsx";
    }
    ~StepFixture() { PrivateClipboard::Instance().Empty(); }

    bool Has(const std::string& call) const {
        return std::find(view.calls.begin(), view.calls.end(), call) != view.calls.end();
    }
};

Strings Split(const std::string& names) {
    Strings parts;
    std::size_t start = 0;
    while (start < names.size()) {
        std::size_t space = names.find(' ', start);
        if (space == std::string::npos) space = names.size();
        if (space > start) parts.push_back(names.substr(start, space - start));
        start = space + 1;
    }
    return parts;
}

TEST(ExtractWorkbook, MakesTheCallsInOrderAndSavesTheTextByteForByte) {
    StepFixture f;
    // GBK text, a lone LF inside a cell, no CR LF at the end: all kept as they are.
    f.server.copiedText = std::string("\xD5\xC5\xC8\xFD\t1\r\n\"a\nb\"\t2\r\nlast");
    ExtractWorkbook(f.state, f.view);

    const std::string saved = f.out / "book.txt";
    EXPECT_EQ(f.view.calls, (Strings{
                                "repaint",
                                "busy",
                                "app.WorkBooks method|get",
                                "workbooks.Open method \"" + f.in / "book.xlsx" + "\"",
                                "app.WorkSheets get 1",
                                "sheet.Activate method",
                                "app.WorkSheets get 1",
                                "sheet.UsedRange method|get",
                                "range.copy method",
                                "panel5 3",
                                "panel6 数据保存到：" + saved,
                                "app.WorkBooks method|get",
                                "workbooks.Close method",
                                "app.Quit method",
                                "idle",
                            }));
    EXPECT_EQ(ReadFile(saved), *f.server.copiedText);
    EXPECT_TRUE(f.server.AllReleased());
    EXPECT_TRUE(f.state.workbookText.empty());
    EXPECT_FALSE(PrivateClipboard::Instance().HasText());
}

TEST(ExtractWorkbook, WritesWhatTheClipboardHoldsAndCountsItsLines) {
    struct Case {
        std::optional<std::string> copied;
        std::string lines;
    };
    const std::vector<Case> cases = {
        {std::nullopt, "0"},  // the copy gave no text: an empty result
        {"", "0"},
        {"\r\n", "1"},  // an empty sheet
        {"a\tb\r\nc\td\r\n", "2"},
        {"a\r\nb\r\nc", "3"},
    };
    for (const Case& c : cases) {
        StepFixture f;
        f.server.copiedText = c.copied;
        ExtractWorkbook(f.state, f.view);
        EXPECT_EQ(ReadFile(f.out / "book.txt"), c.copied.value_or("")) << c.lines;
        EXPECT_TRUE(f.Has("panel5 " + c.lines)) << c.copied.value_or("<none>");
    }
}

TEST(ExtractWorkbook, CleansUpOnEveryFailingCall) {
    struct Case {
        std::set<int> failing;  // 0-based numbers of the server calls that fail
        std::string calls;      // the server calls made
        std::string error;      // the member whose error leaves the step
        bool saved;             // the export itself had finished
    };
    const std::string main =
        "app.WorkBooks workbooks.Open app.WorkSheets sheet.Activate app.WorkSheets "
        "sheet.UsedRange range.copy ";
    const std::string cleanUp = "app.WorkBooks workbooks.Close app.Quit";
    const std::vector<Case> cases = {
        {{0}, "app.WorkBooks " + cleanUp, "WorkBooks", false},
        {{1}, "app.WorkBooks workbooks.Open " + cleanUp, "Open", false},
        {{2}, "app.WorkBooks workbooks.Open app.WorkSheets " + cleanUp, "WorkSheets", false},
        {{3},
         "app.WorkBooks workbooks.Open app.WorkSheets sheet.Activate " + cleanUp,
         "Activate",
         false},
        {{4},
         "app.WorkBooks workbooks.Open app.WorkSheets sheet.Activate app.WorkSheets " + cleanUp,
         "WorkSheets",
         false},
        {{5},
         "app.WorkBooks workbooks.Open app.WorkSheets sheet.Activate app.WorkSheets "
         "sheet.UsedRange " +
             cleanUp,
         "UsedRange",
         false},
        {{6}, main + cleanUp, "copy", false},
        // A failing clean-up call ends the clean-up there.
        {{7}, main + "app.WorkBooks", "WorkBooks", true},
        {{8}, main + "app.WorkBooks workbooks.Close", "Close", true},
        {{9}, main + cleanUp, "Quit", true},
        // The clean-up's error leaves in place of the first one.
        {{1, 3}, "app.WorkBooks workbooks.Open app.WorkBooks workbooks.Close", "Close", false},
    };
    for (const Case& c : cases) {
        StepFixture f;
        f.server.failing = c.failing;
        std::string error;
        try {
            ExtractWorkbook(f.state, f.view);
        } catch (const workbook::DispatchError& e) {
            error = e.what();
        }
        const std::string label = "failing at " + std::to_string(*c.failing.begin());
        EXPECT_EQ(error, "服务失败：" + c.error) << label;
        EXPECT_EQ(f.server.CallNames(), Split(c.calls)) << label;
        EXPECT_TRUE(f.server.AllReleased()) << label;
        EXPECT_TRUE(f.state.workbookText.empty()) << label;
        EXPECT_TRUE(f.Has("busy")) << label;
        EXPECT_FALSE(f.Has("idle")) << label;  // the busy cursor stays after a failure
        EXPECT_EQ(f.Has("panel5 1"), c.saved) << label;
        EXPECT_EQ(ListDir(f.out.path()), c.saved ? "book.txt " : "") << label;
    }
}

TEST(ExtractWorkbook, SaveFailuresStillCleanUpAndEmptyTheBuffer) {
    {
        StepFixture f;
        f.view.saveDirectory = f.out / "gone/";
        EXPECT_THROW(ExtractWorkbook(f.state, f.view), IoError);
        EXPECT_EQ(f.server.CallNames().size(), 10u);
        EXPECT_TRUE(f.Has("panel5 1"));
        EXPECT_FALSE(f.Has("idle"));
        EXPECT_TRUE(f.server.AllReleased());
        EXPECT_TRUE(f.state.workbookText.empty());
    }
    {
        // A workbook named .txt in the save directory would be replaced by its own text.
        StepFixture f;
        WriteFile(f.out / "sheet.txt", "workbook bytes");
        f.state.currentFile = f.out / "sheet.txt";
        EXPECT_THROW(ExtractWorkbook(f.state, f.view), IoError);
        EXPECT_EQ(ReadFile(f.out / "sheet.txt"), "workbook bytes");
        EXPECT_EQ(ListDir(f.out.path()), "sheet.txt ");
        EXPECT_EQ(f.server.CallNames().size(), 10u);
    }
}

TEST(ExtractWorkbook, MissingServerShowsTheMessageAndCallsNothingElse) {
    const std::vector<std::pair<const char*, workbook::AutomationRegistry::Factory>> servers = {
        {"not installed", nullptr},
        {"fails to start",
         []() -> std::shared_ptr<workbook::Dispatch> { throw std::runtime_error("no"); }},
        {"gives nothing", [] { return std::shared_ptr<workbook::Dispatch>(); }},
    };
    for (const auto& [label, factory] : servers) {
        TempDir out;
        RecordingView view;
        view.saveDirectory = out.slash();
        workbook::ScopedServer missing(workbook::kSpreadsheetProgId, factory);
        WorkState state;
        state.currentFile = "/no/such/book.xlsx";
        try {
            ExtractWorkbook(state, view);
            ADD_FAILURE() << label << ": the step did not fail";
        } catch (const std::exception& e) {
            EXPECT_STREQ(e.what(), texts::kSpreadsheetUnavailable) << label;
        }
        EXPECT_EQ(view.calls, (Strings{"message 请先安装Excel电子表格软件"})) << label;
        EXPECT_EQ(ListDir(out.path()), "") << label;
    }
}

TEST(ExtractWorkbook, ClipboardIsTouchedOnlyByTheCopyAndTheStep) {
    StepFixture f;
    PrivateClipboard::Instance().SetText("held before");
    f.server.failing = {1};  // the workbook does not open: nothing is copied
    EXPECT_THROW(ExtractWorkbook(f.state, f.view), workbook::DispatchError);
    std::string box;
    PrivateClipboard::Instance().PasteInto(box);
    EXPECT_EQ(box, "held before");

    // A copy replaces what the clipboard held; a finished step leaves nothing on it.
    PrivateClipboard::Instance().SetText("held before");
    StepFixture g;
    g.server.copiedText = "fresh\r\n";
    ExtractWorkbook(g.state, g.view);
    EXPECT_EQ(ReadFile(g.out / "book.txt"), "fresh\r\n");
    EXPECT_FALSE(PrivateClipboard::Instance().HasText());
}

// Regression: a file whose save failed left its text in the buffer, and the
// next file's paste appended to it, so its result began with the other's rows.
TEST(ExtractWorkbook, AFailedFileLeavesNothingForTheNextInARun) {
    TempDir dir;
    RecordingView view;
    view.mode = ScanMode::Excel;
    view.saveDirectory = dir.slash();
    RecordingServer server(view);
    server.copiedText = "row\r\n";
    WriteFile(dir / "first.txt", "a workbook named .txt");  // its result would replace it
    WorkState state;
    state.workbookText = "stale";
    const RunSummary summary = RunFileList({dir / "first.txt", dir / "second.xlsx"}, state, view,
                                           RunSteps{.excel = ExtractWorkbook});
    EXPECT_EQ(summary.failed, 1);
    EXPECT_EQ(ReadFile(dir / "first.txt"), "a workbook named .txt");
    EXPECT_EQ(ReadFile(dir / "second.txt"), "row\r\n");
    EXPECT_TRUE(state.workbookText.empty());
}

TEST(ExtractWorkbook, RunWithoutTheServerMarksEveryFileAndGoesOn) {
    TempDir dir;
    RecordingView view;
    view.mode = ScanMode::Excel;
    view.saveDirectory = dir.slash();
    workbook::ScopedServer missing(workbook::kSpreadsheetProgId, nullptr);
    WorkState state;
    const RunSummary summary =
        RunFileList({"/x/a.xlsx", "/x/b.xls"}, state, view, RunSteps{.excel = ExtractWorkbook});
    EXPECT_EQ(summary.failed, 2);
    const std::string mark = texts::FailureMark(texts::kSpreadsheetUnavailable);
    Strings fromFirstFile(view.calls.begin() + 10, view.calls.end());
    EXPECT_EQ(fromFirstFile,
              (Strings{"panel3 1", "pos 1", "message 请先安装Excel电子表格软件", "mark 0" + mark,
                       "wait 0", "panel3 2", "pos 2", "message 请先安装Excel电子表格软件",
                       "mark 1" + mark, "wait 0", "idle", "pos 0", "panel5 ",
                       "panel6 " + RunDoneMessage(summary, true)}));
}

}  // namespace
}  // namespace lanxi
