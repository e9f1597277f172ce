// The main window: toolbar, mode and interval row, file memo, progress bar
// and status bars. It is also the view of every run it starts.
//
// Commands that start a run, a walk or a merge are disabled while one works;
// the save-directory command, the mode buttons, the interval box and the
// exit question stay usable, since a run reads them anew for every file.
// The work runs on a thread of its own (WorkThread): the window answers all
// the while, and 停止 (Esc, the tray menu) ends it within a fraction of a
// second, inside a file too, leaving that file's old result as it was. An
// exit confirmed while work runs stops it the same way and then closes the
// window.
#pragma once

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QStatusBar>
#include <QStringList>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QWidget>
#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "run/FileSteps.h"
#include "run/RunView.h"
#include "run/WorkState.h"
#include "ui/QueuedView.h"
#include "ui/WorkThread.h"
#include "ui/components/FileDialog.h"
#include "ui/components/PanelStatusBar.h"
#include "ui/components/TSpinEdit.h"
#include "workbook/ExtractWorkbook.h"

class QSessionManager;

namespace lanxi::ui {

class MainWindowTray;
class TForm2;

class TForm1 : public QWidget, public RunView {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;  // FormDestroy: writes the settings

    // Commands (toolbar buttons; the tray menu calls some of them too).
    void N2Click();             // search files
    void SpeedButton3Click();   // search a directory
    void SpeedButton4Click();   // choose the save directory
    void SpeedButton1Click();   // merge
    void N15Click();            // About
    void SpeedButton10Click();  // exit: close through the exit question
    void N23Click() { SpeedButton10Click(); }
    void StopClick();        // stop the run, walk or merge in progress
    void OpenFolderClick();  // open the save directory in the file manager
    // The tray menu's handlers.
    void N17Click();  // show the window
    void N18Click();  // hide it into the notification area
    void N14Click();  // write a mail to the maker
    void N20Click();  // open the maker's web site

    // The About window; the program's start makes it after this window.
    TForm2* Form2 = nullptr;
    MainWindowTray* Tray() const { return tray_; }

    // Runs over `files` (the file system's bytes) exactly as over files
    // picked in the open dialog: the save directory is checked first.
    void RunPickedFiles(const std::vector<std::string>& files);

    // Dropped files start a run over them (folders among them are left out);
    // a folder dropped alone is walked as the search-directory command walks
    // the folder chosen in its dialog. False when nothing is done.
    bool DropUrls(const QList<QUrl>& urls);

    bool IsWorking() const { return working_ > 0; }
    // Test seam: the steps the runs call.
    RunSteps& StepsForTests() { return steps_; }
    // Returns once the work in progress has ended and the window shows its
    // end (tests; the run commands return at once, the work goes on).
    void WaitUntilIdle();
    // Keeps the window, and its smallest size, inside `available` (a
    // screen's available area): at a large scale the layout may be larger.
    void FitInto(const QRect& available);

    // The save directory as bytes; Edit2 shows it converted.
    void SetSaveDirectory(const std::string& directory);

    // RunView
    void ClearMemos() override;
    void AppendMemoLine(const std::string& path) override;
    void MarkFileFailed(std::int32_t index, const std::string& reason) override;
    void MarkFileDone(std::int32_t index, std::int64_t items) override;
    void NoteFile(std::int32_t index, const std::string& note) override;
    void SetPanel(Panel panel, const std::string& text) override;
    void SetProgressMaximum(std::int32_t maximum) override;
    void SetProgressPosition(std::int32_t position) override;
    void SetBusyCursor(bool busy) override;
    void RepaintNow() override;
    void ShowMessage(const std::string& text) override;
    void SetStatusLine(const std::string& text) override;
    void ProcessMessages() override;
    ScanMode CurrentMode() const override;
    std::string SaveDirectory() const override { return saveDirectory_; }
    std::string IntervalText() const override;
    void WaitWithMessages(std::int32_t milliseconds) override;

    // Controls, named as in the window's layout.
    QToolButton* SpeedButton2;
    QToolButton* SpeedButton3;
    QToolButton* SpeedButton4;
    QToolButton* SpeedButton1;
    QToolButton* SpeedButton9;
    QToolButton* SpeedButton10;
    QToolButton* StopButton;        // 停止
    QToolButton* OpenFolderButton;  // 打开存盘目录
    QRadioButton* RadioButton1;
    QRadioButton* RadioButton2;
    QRadioButton* RadioButton3;
    // "含文档": a directory walk in e-mail or mobile mode also selects documents.
    QCheckBox* CheckBox1;
    TSpinEdit* SpinEdit1;
    QLineEdit* Edit2;
    QPlainTextEdit* Memo1;
    QPlainTextEdit* Memo2;
    QProgressBar* ProgressBar1;
    QStatusBar* StatusBar2;
    PanelStatusBar* StatusBar1;
    FileDialog& OpenDialog1() { return openDialog1_; }
    FileDialog& OpenDialog8() { return openDialog8_; }
    FileDialog& SaveDialog8() { return saveDialog8_; }
    FileDialog& FolderChooser() { return folderChooser_; }  // BrowseForFolder

signals:
    void WorkingChanged(bool working);
    // The exit was confirmed and the window closed: the program ends (also
    // when the window was hidden in the tray, where its closing would not
    // count as the last window's).
    void Closed();

protected:
    void closeEvent(QCloseEvent* event) override;  // FormCloseQuery
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void BuildLayout();
    void FormCreate();
    void FormDestroy();
    void LoadSettings();
    void StoreSettings();
    void CommitDataRequest(QSessionManager& manager);
    bool FormCloseQuery();
    // Shows why when the save directory is gone or cannot be written.
    bool SaveDirectoryReady();
    // Runs `work` on the work thread with the run commands disabled, its
    // view a QueuedView onto this window; an error that leaves it goes to
    // the standard error box. `ended` runs on this thread after the work,
    // told whether it was stopped; what it returns is shown in that box.
    void RunWorking(std::function<void(RunView&)> work, std::function<QString(bool)> ended = {});
    void WorkEnded(std::exception_ptr failure, bool stopped,
                   const std::function<QString(bool)>& ended);
    QueuedView::Settings ViewSettings() const;
    void SettingsChanged();
    void ShowWorkProgress();
    void AddShortcut(QToolButton* button, const QKeySequence& keys);
    void RunFiles(const std::vector<std::string>& files);
    void WalkDirectory(const std::string& directory);
    void BeginWork();
    void EndWork();
    void FlushPending();
    // Puts `text` at the end of the run's memo line `index`.
    void AppendToMemoLine(std::int32_t index, const std::string& text);

    WorkState state_;
    RunSteps steps_{.excel = workbook::ExtractWorkbook};
    std::string saveDirectory_;
    std::string settingsPath_;
    QStringList pendingMemo_;
    std::string pendingFound_;
    bool foundPending_ = false;
    std::string pendingStatus_;
    bool statusPending_ = false;
    QElapsedTimer statusClock_;
    static constexpr int kStatusLineMs = 16;
    FileDialog openDialog1_;
    FileDialog openDialog8_;
    FileDialog saveDialog8_;
    FileDialog folderChooser_;
    bool busyCursor_ = false;
    int working_ = 0;
    bool closing_ = false;  // the exit was confirmed while work was running
    QTimer pauseTimer_;
    std::unique_ptr<QueuedView> queued_;
    // After the view it reports to: it is stopped and joined first.
    WorkThread work_;
    QTimer progressTimer_;
    bool merging_ = false;
    std::atomic<bool> includeDocuments_{false};  // CheckBox1, for the work thread
    bool progressShown_ = false;
    QAction* stopAction_ = nullptr;
    QAction* openFolderAction_ = nullptr;
    QWidget* panel2_ = nullptr;
    MainWindowTray* tray_ = nullptr;
};

}  // namespace lanxi::ui
