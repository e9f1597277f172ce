/*
 * Runs the main window: a toolbar, the mode and settings row, a read-only memo listing each file,
 * a progress bar, two status bars and a tray menu. Each job (a file list, a directory walk or a
 * merge) goes through RunWorking, which counts it in BeginWork, gives work_ a fresh QueuedView and
 * finishes in WorkEnded, which delivers the view's calls, shows any error and re-enables the
 * buttons. As a RunView the window buffers memo lines, the item count and the status line, and
 * paints them in FlushPending, which is called by the progress timer, pauses, repaints and panel
 * updates. Settings are loaded at creation and stored at destruction.
 */
#include "TForm1.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLabel>
#include <QLocale>
#include <QMimeData>
#include <QScreen>
#include <QSessionManager>
#include <QStandardPaths>
#include <QTextBlock>
#include <QTextCursor>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>
#include <thread>

#include "AppInfo.h"
#include "DisplayText.h"
#include "MainWindowTray.h"
#include "ProgramIcon.h"
#include "TForm2.h"
#include "TrayMenu.h"
#include "base/AtomicFile.h"
#include "base/WholeNumber.h"
#include "base/WorkControl.h"
#include "document/DocumentSteps.h"
#include "merge/MergeFiles.h"
#include "merge/MergeStatusTexts.h"
#include "run/DirectoryRun.h"
#include "run/RunFileList.h"
#include "run/SaveDirectory.h"
#include "run/ScanInterval.h"
#include "run/StatusTexts.h"
#include "settings/IniFile.h"
#include "settings/SettingsFile.h"
#include "ui/components/DesktopOpener.h"
#include "ui/components/Dialogs.h"
#include "ui/components/SpeedButton.h"
#include "ui/components/TSelectDirDlg.h"

namespace lanxi::ui {
namespace {

// The settings row: the mode buttons, the documents box, the interval and
// the save folder, left to right.
constexpr int kDocumentsBoxWidth = 64;
// The base row is 760 pixels, and the documents box adds its own width, giving 824.
constexpr int kClientWidth = 760 + kDocumentsBoxWidth;
constexpr int kClientHeight = 533;
// Narrower, the settings row would lose the save-folder box (at 696, kept at
// least this wide); lower, the memo would vanish between the bars.
constexpr int kEdit2MinWidth = 64;
// 824 - 121 + 64 = 767 is the client width at which Edit2, 121 wide at the default size, has
// shrunk to kEdit2MinWidth.
constexpr int kMinClientWidth = kClientWidth - 121 + kEdit2MinWidth;
constexpr int kMinClientHeight = 220;

// Panel 6 once the exit is confirmed while work runs.
constexpr const char* kClosing = "正在退出：正在停止当前工作...";
constexpr const char* kExitQuestion = "确认退出澜析吗?";
constexpr const char* kExitWhileWorking = "正在处理文件，确认退出澜析吗?";
constexpr const char* kMergeStopped = "已停止：合并已取消，输出文件保持原样";
// How often the window shows the progress inside the file in progress.
constexpr int kProgressMs = 250;
constexpr const char* kOneFolderAtATime = "一次只能拖入一个文件夹";

// One toolbar button: caption, tooltip text, icon resource path and shortcut.
struct ButtonSpec {
    const char* caption;
    const char* hint;
    const char* picture;
    const char* keys;  // portable text of its shortcut
};

// Order matters: entry i becomes *buttons[i] in BuildLayout, so the first is SpeedButton2, the
// fourth SpeedButton1, and the last two StopButton and OpenFolderButton.
constexpr ButtonSpec kButtons[] = {
    {"搜索文件", "搜索一个或多个文件中数据", ":/images/toolbar/search-files.png", "Ctrl+O"},
    {"搜素目录", "搜索目录下全部文件中数据", ":/images/toolbar/search-dir.png", "Ctrl+D"},
    {"存盘目录", "设定自动存盘文件目录", ":/images/toolbar/save-dir.png", "Ctrl+S"},
    {"合并文件", "自动合并多个文本文件并排序去重", ":/images/toolbar/merge.png", "Ctrl+M"},
    {"关于软件", "关于本软件", ":/images/toolbar/about.png", "F1"},
    {"退出系统", "退出软件系统", ":/images/toolbar/exit.png", "Ctrl+Q"},
    {"停止", "停止正在进行的处理", ":/images/toolbar/exit.png", "Esc"},
    {"打开存盘目录", "在文件管理器中打开存盘文件目录", ":/images/toolbar/save-dir.png",
     "Ctrl+Shift+O"},
};
// The static_assert in BuildLayout ties this count to the list of member slots, so a spec without
// a member fails to compile.
constexpr int kButtonCount = static_cast<int>(std::size(kButtons));

// Each filter string alternates a label and its semicolon-separated patterns, split by '|'.
const char* const kExcelFilter =
    "Excel文件[*.xls;*.xlsx;*.xlsb;*.ods]|*.xlsx;*.xlsm;*.xlsb;*.xls;*.ods|所有文件(*.*)|*.*";
const char* const kTextFilter = "文本文件(*.txt)|*.txt|所有文件(*.*)|*.*";
// E-mail and mobile mode read documents as well.
const char* const kTextAndDocumentFilter =
    "文本文件(*.txt)|*.txt|"
    "文档[*.docx;*.pptx;*.xlsx;*.xls;*.odt;*.pdf;*.html;*.eml;*.zip…]|"
    "*.docx;*.docm;*.pptx;*.xlsx;*.xlsm;*.xlsb;*.xls;*.odt;*.ods;*.odp;*.pdf;*.htm;*.html;*.xhtml;"
    "*.eml;*.mbox;*.zip;*.tar;*.tgz;*.gz|"
    "所有文件(*.*)|*.*";

// Sets the application-wide tooltip palette to a green background with black text, so every hint
// in the program takes these colours, not only this window's.
void SetHintColour() {
    QPalette palette = QToolTip::palette();
    palette.setColor(QPalette::ToolTipBase, QColor(0, 255, 0));
    palette.setColor(QPalette::ToolTipText, Qt::black);
    QToolTip::setPalette(palette);
}

}  // namespace

// Order matters: the dialogs are set up, then BuildLayout makes the widgets and tray that
// FormCreate connects to and that LoadSettings fills, so FormCreate comes last.
TForm1::TForm1(QWidget* parent)
    : QWidget(parent),
      openDialog1_(FileDialog::Kind::OpenFiles, QStringLiteral("选择待处理的数据文件")),
      openDialog8_(FileDialog::Kind::OpenFiles, QStringLiteral("选择待处理的数据文件")),
      saveDialog8_(FileDialog::Kind::SaveFile, QStringLiteral("合并后的数据文件保存为")),
      folderChooser_(FileDialog::Kind::Folder, QStringLiteral("选择"), QStringLiteral("/")) {
    for (FileDialog* dialog : {&openDialog1_, &openDialog8_, &saveDialog8_}) {
        dialog->SetDefaultSuffix(QStringLiteral("txt"));
    }
    // openDialog1_ gets its filters on each click in N2Click, by mode; only the merge dialogs keep
    // fixed text filters.
    openDialog8_.SetFilters(QString::fromUtf8(kTextFilter));
    saveDialog8_.SetFilters(QString::fromUtf8(kTextFilter));
    BuildLayout();
    // The box is read for every file a walk reports, as the mode is.
    steps_ = document::WithDocuments(std::move(steps_), false);
    // Asked on the work thread, for every file a walk meets.
    steps_.alsoSelects = [this](ScanMode mode, std::string_view path) {
        // includeDocuments_ is written by the checkbox on the GUI thread. Relaxed order is enough
        // because only this one flag is read, with no other data tied to it.
        return includeDocuments_.load(std::memory_order_relaxed) &&
               document::WalkAlsoSelects(mode, path);
    };
    // Files are worked on one at a time here, but a large text file gets
    // every core.
    steps_.textThreads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    FormCreate();
}

TForm1::~TForm1() {
    // Settings are saved whenever the window is destroyed, however it was closed.
    FormDestroy();
}

void TForm1::BuildLayout() {
    setWindowTitle(ApplicationTitle() + QString(32, u' ') + QStringLiteral("官网: ") +
                   MakerWebAddress());
    setWindowIcon(ProgramIcon());
    setAcceptDrops(true);
    resize(kClientWidth, kClientHeight);
    setMinimumSize(kMinClientWidth, kMinClientHeight);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // Zero margins and spacing let the bars and panels sit flush against each other.
    outer->setSpacing(0);

    auto* coolBar = new QFrame(this);
    coolBar->setObjectName(QStringLiteral("CoolBar1"));
    coolBar->setFixedHeight(30);
    coolBar->setFrameStyle(QFrame::Panel | QFrame::Raised);
    // Pointers to the member slots, in kButtons order, so the loop can store each new button in
    // its member.
    QToolButton** buttons[] = {&SpeedButton2, &SpeedButton3,  &SpeedButton4, &SpeedButton1,
                               &SpeedButton9, &SpeedButton10, &StopButton,   &OpenFolderButton};
    static_assert(std::size(buttons) == kButtonCount);
    int left = 2;
    for (int i = 0; i < kButtonCount; ++i) {
        auto* button = new SpeedButton(coolBar);
        button->setText(QString::fromUtf8(kButtons[i].caption));
        const QKeySequence keys(QString::fromLatin1(kButtons[i].keys), QKeySequence::PortableText);
        // The tooltip names the shortcut, so the keyboard can be learnt from the mouse.
        button->setToolTip(QStringLiteral("%1 (%2)").arg(QString::fromUtf8(kButtons[i].hint),
                                                         keys.toString(QKeySequence::NativeText)));
        button->setShortcut(keys);
        button->setIcon(QIcon(QString::fromUtf8(kButtons[i].picture)));
        button->setIconSize(QSize(16, 16));
        button->setFocusPolicy(Qt::TabFocus);
        // Buttons are placed by hand, 1 pixel apart. Seven are 87 wide starting at x=2, so the
        // last one, 111 wide, starts at 2 + 7 × 88 = 618.
        const int width = i == kButtonCount - 1 ? 111 : 87;
        button->setGeometry(left, 2, width, 23);
        left += width + 1;
        *buttons[i] = button;
    }
    // Stop is enabled only between the first BeginWork and the matching last EndWork.
    StopButton->setEnabled(false);
    outer->addWidget(coolBar);

    auto* panel1 = new QFrame(this);
    panel1->setObjectName(QStringLiteral("Panel1"));
    panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto* inner = new QVBoxLayout(panel1);
    inner->setContentsMargins(1, 1, 1, 1);
    inner->setSpacing(0);

    panel2_ = new QFrame(panel1);
    panel2_->setObjectName(QStringLiteral("Panel2"));
    static_cast<QFrame*>(panel2_)->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel2_->setFixedHeight(30);
    auto* label1 = new QLabel(QStringLiteral("扫描文件类别："), panel2_);
    label1->move(8, 10);
    RadioButton1 = new QRadioButton(QStringLiteral("Excel文档"), panel2_);
    RadioButton1->setGeometry(96, 8, 81, 17);
    // RadioButton1 is the default mode until LoadSettings checks a saved one.
    RadioButton1->setChecked(true);
    RadioButton2 = new QRadioButton(QStringLiteral("邮箱地址"), panel2_);
    RadioButton2->setGeometry(184, 8, 73, 17);
    RadioButton3 = new QRadioButton(QStringLiteral("手机号码"), panel2_);
    RadioButton3->setGeometry(264, 8, 73, 17);
    CheckBox1 = new QCheckBox(QStringLiteral("含文档"), panel2_);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setToolTip(QStringLiteral(
        "搜索目录时，邮箱地址和手机号码模式也选出 Word、PDF、网页、邮件、压缩包等文档，"
        "Excel 模式也选出 OpenDocument 表格（.ods）"));
    // The box is 4 pixels narrower than kDocumentsBoxWidth, and every control after it is shifted
    // right by that width.
    CheckBox1->setGeometry(340, 8, kDocumentsBoxWidth - 4, 17);
    connect(CheckBox1, &QCheckBox::toggled, this,
            [this](bool checked) { includeDocuments_.store(checked, std::memory_order_relaxed); });
    constexpr int shift = kDocumentsBoxWidth;
    auto* label4 = new QLabel(QStringLiteral("扫描间隔时间[毫秒]："), panel2_);
    label4->move(344 + shift, 10);
    SpinEdit1 = new TSpinEdit(panel2_);
    SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
    SpinEdit1->setGeometry(468 + shift, 6, 69, 21);
    SpinEdit1->SetRange(kMinScanInterval, kMaxScanInterval);
    SpinEdit1->SetValue(1000);
    auto* label3 = new QLabel(QStringLiteral("存盘文件目录："), panel2_);
    label3->move(544 + shift, 10);
    Edit2 = new QLineEdit(panel2_);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    // The save folder is set only through the folder dialog or the settings file; SetSaveDirectory
    // writes it here.
    Edit2->setReadOnly(true);
    Edit2->setGeometry(632 + shift, 6, 121, 20);
    inner->addWidget(panel2_);

    Memo1 = new QPlainTextEdit(panel1);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette memoPalette = Memo1->palette();
    // The memo takes the button colour as its background, marking it as output rather than an
    // input field.
    memoPalette.setColor(QPalette::Base, memoPalette.color(QPalette::Button));
    Memo1->setPalette(memoPalette);
    // Stretch 1 gives the memo all the spare height when the window grows.
    inner->addWidget(Memo1, 1);

    Memo2 = new QPlainTextEdit(panel1);
    Memo2->setObjectName(QStringLiteral("Memo2"));
    Memo2->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Memo2 is hidden and never added to a layout; ClearMemos still clears it with Memo1.
    Memo2->setVisible(false);

    ProgressBar1 = new QProgressBar(panel1);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setFixedHeight(17);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    inner->addWidget(ProgressBar1);

    StatusBar2 = new QStatusBar(panel1);
    StatusBar2->setObjectName(QStringLiteral("StatusBar2"));
    StatusBar2->setFixedHeight(19);
    StatusBar2->setSizeGripEnabled(false);
    inner->addWidget(StatusBar2);
    outer->addWidget(panel1, 1);

    StatusBar1 = new PanelStatusBar({65, 60, 65, 60, 65, 60}, this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setFixedHeight(19);
    StatusBar1->SetPanelText(0, QStringLiteral("文件总数："));
    StatusBar1->SetPanelText(2, QStringLiteral("已经扫描："));
    StatusBar1->SetPanelText(4, QStringLiteral("当前数量："));
    StatusBar1->SetPanelText(6, MakerContactLine());
    outer->addWidget(StatusBar1);

    setTabOrder(RadioButton1, RadioButton2);
    setTabOrder(RadioButton2, RadioButton3);
    setTabOrder(RadioButton3, CheckBox1);
    setTabOrder(CheckBox1, SpinEdit1->Editor());
    setTabOrder(SpinEdit1->Editor(), Edit2);
    setTabOrder(Edit2, Memo1);

    connect(SpeedButton2, &QToolButton::clicked, this, [this] { N2Click(); });
    connect(SpeedButton3, &QToolButton::clicked, this, [this] { SpeedButton3Click(); });
    connect(SpeedButton4, &QToolButton::clicked, this, [this] { SpeedButton4Click(); });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(SpeedButton9, &QToolButton::clicked, this, [this] { N15Click(); });
    connect(SpeedButton10, &QToolButton::clicked, this, [this] { SpeedButton10Click(); });
    connect(StopButton, &QToolButton::clicked, this, [this] { StopClick(); });
    connect(OpenFolderButton, &QToolButton::clicked, this, [this] { OpenFolderClick(); });
    for (QRadioButton* radio : {RadioButton1, RadioButton2, RadioButton3}) {
        // A mode or interval change is pushed through SettingsChanged, so a running job's view
        // gets the new values.
        connect(radio, &QRadioButton::toggled, this, [this] { SettingsChanged(); });
    }
    connect(SpinEdit1->Editor(), &QLineEdit::textChanged, this, [this] { SettingsChanged(); });
    progressTimer_.setInterval(kProgressMs);
    connect(&progressTimer_, &QTimer::timeout, this, [this] { ShowWorkProgress(); });

    pauseTimer_.setSingleShot(true);
    // The pause timer only wakes the event loop in WaitWithMessages at its deadline; a precise
    // timer keeps the pause close to the requested milliseconds.
    pauseTimer_.setTimerType(Qt::PreciseTimer);

    tray_ = new MainWindowTray(this);
    connect(tray_->PopupMenu1()->N21, &QAction::triggered, this, [this] { N15Click(); });
    connect(tray_->PopupMenu1()->N23, &QAction::triggered, this, [this] { N23Click(); });
    // The menu keeps its own items in their order; the work's two go before the exit.
    TrayMenu* menu = tray_->PopupMenu1();
    stopAction_ = new QAction(QStringLiteral("停止(&T)"), menu);
    stopAction_->setEnabled(false);
    openFolderAction_ = new QAction(QStringLiteral("打开存盘目录(&O)"), menu);
    menu->insertAction(menu->N22, stopAction_);
    menu->insertAction(menu->N22, openFolderAction_);
    connect(stopAction_, &QAction::triggered, this, [this] { StopClick(); });
    connect(openFolderAction_, &QAction::triggered, this, [this] { OpenFolderClick(); });
}

void TForm1::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Edit2 keeps its left edge and its distance to the right edge.
    Edit2->setFixedWidth(std::max(20, width() - (kClientWidth - 121)));
}

void TForm1::FormCreate() {
    state_.resultList.Clear();
    state_.foundCount = 0;
    SetHintColour();
    connect(tray_, &MainWindowTray::MinimizeNotification, this, [this] { N18Click(); });
    // The commit-data hook is connected only when the application object is a QGuiApplication.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::commitDataRequest, this,
                [this](QSessionManager& manager) { CommitDataRequest(manager); });
    }
    // Loaded after the widgets exist, because loading sets the save box, checkbox, spin box and
    // radio buttons.
    LoadSettings();
}

void TForm1::FormDestroy() {
    state_.resultList.Clear();
    StoreSettings();
}

// The box's own close button (✕) answers as Esc does: no.
bool TForm1::FormCloseQuery() {
    // The question names the running work when there is any.
    const char* question = IsWorking() ? kExitWhileWorking : kExitQuestion;
    return Dialogs::Confirm(this, QStringLiteral("确认"), QString::fromUtf8(question)) ==
           Answer::Yes;
}

// Closing while work runs stops it; the window closes once it has ended.
void TForm1::closeEvent(QCloseEvent* event) {
    // Once closing_ is set, the question is not asked again, so the close that WorkEnded posts
    // goes straight on.
    if (!closing_ && !FormCloseQuery()) return event->ignore();
    if (!IsWorking()) {
        event->accept();
        emit Closed();
        return;
    }
    // A further close while stopping is ignored without calling Stop again.
    if (!closing_) {
        closing_ = true;
        StatusBar1->SetPanelText(6, QString::fromUtf8(kClosing));
        // Stop only asks the work to end. WorkEnded later sees closing_ and posts close again,
        // which finds no work and accepts.
        work_.Stop();
    }
    event->ignore();
}

void TForm1::CommitDataRequest(QSessionManager& manager) {
    // Without interaction allowed no dialog may be shown, so the session may end unasked.
    if (!manager.allowsInteraction()) return;
    const bool mayEnd = FormCloseQuery();
    // Interaction is handed back once answered; a no then cancels the session's shutdown.
    manager.release();
    if (!mayEnd) manager.cancel();
}

void TForm1::SpeedButton10Click() {
    close();
}

void TForm1::SpeedButton4Click() {
    std::optional<std::string> chosen = Dialogs::Directory([this]() -> std::optional<std::string> {
        const QStringList paths = folderChooser_.Show(this);
        if (paths.isEmpty()) return std::nullopt;
        return PathBytes(paths.front());
    });
    if (!chosen) return;
    std::string directory = std::move(*chosen);
    // Trailing slashes collapse to one, so /data/out// becomes /data/out/, while the root / is
    // kept as it is.
    if (directory != "/") {
        while (directory.size() > 1 && directory.back() == '/') directory.pop_back();
        directory.push_back('/');
    }
    SetSaveDirectory(directory);
}

void TForm1::SetSaveDirectory(const std::string& directory) {
    saveDirectory_ = directory;
    Edit2->setText(DisplayText(directory));
    Edit2->setToolTip(Edit2->text());  // the box is narrow; a path seldom fits
    // A new folder also reaches a job under way through SettingsChanged.
    SettingsChanged();
}

void TForm1::N2Click() {
    // Refused while working or without a usable save folder. The filter follows the mode, so
    // documents are offered only outside ScanMode::Excel.
    if (IsWorking()) return;
    if (!SaveDirectoryReady()) return;
    openDialog1_.SetFilters(QString::fromUtf8(
        CurrentMode() == ScanMode::Excel ? kExcelFilter : kTextAndDocumentFilter));
    const QStringList chosen = Dialogs::Files([this] { return openDialog1_.Show(this); });
    if (chosen.isEmpty()) return;
    std::vector<std::string> files;
    files.reserve(static_cast<std::size_t>(chosen.size()));
    for (const QString& path : chosen) files.push_back(PathBytes(path));
    RunFiles(files);
}

void TForm1::RunPickedFiles(const std::vector<std::string>& files) {
    // Reached from a queued drop, so it checks again for work that started in the meantime.
    if (IsWorking() || files.empty()) return;
    if (!SaveDirectoryReady()) return;
    RunFiles(files);
}

bool TForm1::SaveDirectoryReady() {
    // A null refusal means the folder is usable; any other value is the message shown to the user.
    const char* refusal = SaveDirectoryRefusal(saveDirectory_);
    if (refusal == nullptr) return true;
    Dialogs::Message(this, QString::fromUtf8(refusal));
    return false;
}

QueuedView::Settings TForm1::ViewSettings() const {
    return {CurrentMode(), saveDirectory_, IntervalText()};
}

void TForm1::SettingsChanged() {
    if (queued_) queued_->UpdateSettings(ViewSettings());
}

void TForm1::RunWorking(std::function<void(RunView&)> work, std::function<QString(bool)> ended) {
    // Every job goes through here: BeginWork counts it, a new QueuedView is bound to the work's
    // control, the wake callback lets the work nudge the view, and the progress timer polls until
    // WorkEnded stops it.
    BeginWork();
    // The last work's view may still have calls on their way: it goes with
    // the next work, after them.
    queued_ = std::make_unique<QueuedView>(this, *this, work_.Control(), ViewSettings());
    QueuedView* view = queued_.get();
    work_.SetWake([view] { view->Wake(); });
    progressTimer_.start();
    // The job runs with the view as its RunView, and the end callback hands the failure and the
    // stop flag to WorkEnded together with the job's own ended function.
    work_.Start([view, work = std::move(work)] { work(*view); },
                [this, ended = std::move(ended)](std::exception_ptr failure, bool stopped) {
                    WorkEnded(failure, stopped, ended);
                });
}

void TForm1::WorkEnded(std::exception_ptr failure, bool stopped,
                       const std::function<QString(bool)>& ended) {
    // Queued view calls are delivered first, so the job's last memo lines and panels appear before
    // the end text and any error dialog.
    queued_->DeliverNow();
    progressTimer_.stop();
    if (progressShown_) {
        StatusBar2->clearMessage();
        progressShown_ = false;
    }
    QString text;
    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& error) {
            // Only the view itself can fail outside a file's step.
            text = QString::fromUtf8(error.what());
        } catch (...) {
            text = QStringLiteral("未知错误");
        }
    }
    // The merge's ended function returns its own failure text, which is empty on success.
    if (ended) text = ended(stopped);
    // A run gives the cursor back at its end; a stopped one ends before that.
    if (stopped) SetBusyCursor(false);
    // EndWork comes after ended, so a merge has put the bar back before the buttons are enabled
    // again.
    EndWork();
    tray_->ShowWorkEnded(StatusBar1->PanelText(6));
    // An empty text means no dialog is shown.
    if (!text.isEmpty()) Dialogs::Error(this, text);
    if (closing_) {
        // Out of this handler first; the question was answered.
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    }
}

void TForm1::WaitUntilIdle() {
    work_.WaitUntilIdle();
}

void TForm1::FitInto(const QRect& available) {
    // Shrinks the minimum and the window to fit the area, then centres it with its top-left kept
    // inside. For example, in 800×600 with no frame known, room is 792×568, so an 824×533 window
    // becomes 792×533.
    setMinimumSize(minimumSize().boundedTo(available.size()));
    // The frame (title bar, borders) is the window manager's: leave it room.
    const QSize frame = frameGeometry().size() - geometry().size();
    const QSize room =
        available.size() - (frame.isValid() && frame != QSize(0, 0) ? frame : QSize(8, 32));
    resize(size().boundedTo(room).expandedTo(minimumSize()));
    QRect placed = frameGeometry();
    placed.moveCenter(available.center());
    // Clamping after centring keeps the title bar reachable when the window is larger than the
    // area.
    placed.moveLeft(std::max(placed.left(), available.left()));
    placed.moveTop(std::max(placed.top(), available.top()));
    move(placed.topLeft());
}

void TForm1::StopClick() {
    work_.Stop();
}

void TForm1::OpenFolderClick() {
    if (!SaveDirectoryReady()) return;
    // The folder's bytes become display text and then a file URL for the desktop to open.
    OpenAddress(QUrl::fromLocalFile(DisplayText(saveDirectory_)).toString());
}

void TForm1::ShowWorkProgress() {
    // The item count and memo lines wait for a repaint; a long file has none.
    FlushPending();
    const WorkControl& control = work_.Control();
    // Done and Total come from the work's control: during a run they describe the file in
    // progress, during a merge the percent set by the merge's progress callback.
    const std::uint64_t done = control.Done();
    const std::uint64_t total = control.Total();
    if (merging_) {
        ProgressBar1->setRange(0, 100);
        // A merge reports done out of 100; the min keeps any value past 100 at 100.
        ProgressBar1->setValue(static_cast<int>(std::min<std::uint64_t>(done, 100)));
        tray_->ShowWork(QStringLiteral("正在合并 %1%").arg(std::min<std::uint64_t>(done, 100)));
        return;
    }
    tray_->ShowWork(
        QStringLiteral("正在处理 %1/%2").arg(StatusBar1->PanelText(3), StatusBar1->PanelText(1)));
    // Nothing is shown before the file size is known or while done exceeds it. For example, 524288
    // done of 2097152 shows 25% with both sizes in locale units.
    if (total == 0 || done > total) return;
    const QLocale locale;
    StatusBar2->showMessage(QStringLiteral("当前文件：已读 %1%（%2 / %3）")
                                .arg(done * 100 / total)
                                .arg(locale.formattedDataSize(static_cast<qint64>(done)),
                                     locale.formattedDataSize(static_cast<qint64>(total))));
    // Marks the line as shown here, so WorkEnded clears it.
    progressShown_ = true;
}

void TForm1::RunFiles(const std::vector<std::string>& files) {
    // The file list is copied into the job, because the caller's vector may be gone by the time
    // the job runs.
    RunWorking([this, files](RunView& view) { RunFileList(files, state_, view, steps_); });
}

void TForm1::SpeedButton3Click() {
    if (IsWorking()) return;
    if (!SaveDirectoryReady()) return;
    const std::optional<std::string> directory =
        Dialogs::Directory([this] { return TSelectDirDlg::Execute(this); });
    if (!directory) return;
    WalkDirectory(*directory);
}

void TForm1::WalkDirectory(const std::string& directory) {
    RunWorking([this, directory](RunView& view) {
        try {
            // The directory is captured by value for the same reason.
            DirectoryRun(state_, view, steps_).Start(directory);
        } catch (const WorkStopped&) {
            // Stopped during the walk, before its run: no file was processed.
            view.SetPanel(Panel::Message, texts::RunStoppedMessage(0, 0));
            // The message is set before the rethrow lets the stop carry on.
            throw;
        }
    });
}
void TForm1::SpeedButton1Click() {
    if (IsWorking()) return;
    // Input files are chosen first, then the output name; cancelling either dialog ends the merge.
    // Only the first chosen output path is used.
    const QStringList inputs = Dialogs::Files([this] { return openDialog8_.Show(this); });
    if (inputs.isEmpty()) return;
    const QStringList chosen = Dialogs::Files([this] { return saveDialog8_.Show(this); });
    if (chosen.isEmpty()) return;
    std::vector<std::string> files;
    for (const QString& path : inputs) files.push_back(PathBytes(path));
    const std::string output = PathBytes(chosen.front());

    SetBusyCursor(true);
    SetPanel(Panel::Message, texts::kMergeWorking);
    // The bar shows the merge's progress; then it is the run's again (a
    // merge may be started during a run's pause).
    const int barMaximum = ProgressBar1->maximum();
    const int barValue = ProgressBar1->value();
    merging_ = true;
    // failure and result are shared by the job and its ended function, which reads them after the
    // job has finished.
    auto failure = std::make_shared<QString>();
    auto result = std::make_shared<std::optional<MergeResult>>();
    // The identity of any file already at the output is taken before the merge, so a different
    // identity there afterwards shows that it was replaced.
    const FileIdentity userFile = FileForTrashAt(output);
    RunWorking(
        [files, output, failure, result](RunView&) {
            MergeOptions options;
            // Fetched inside the job rather than captured from the window; the progress callback
            // tolerates null.
            WorkControl* control = CurrentWorkControl();
            options.progress = [control](int percent) {
                if (control != nullptr) {
                    control->SetProgress(static_cast<std::uint64_t>(percent), 100);
                }
            };
            try {
                *result = MergeFiles(files, output, options);
            } catch (const MergeError& error) {
                *failure = QStringLiteral("%1\n%2").arg(DisplayText(error.file()),
                                                        DisplayText(error.what()));
            } catch (const std::exception& error) {
                *failure = QString::fromUtf8(error.what());
            }
        },
        [this, barMaximum, barValue, failure, result, output, userFile](bool stopped) -> QString {
            merging_ = false;
            if (stopped) {
                SetPanel(Panel::Message, kMergeStopped);
            } else if (*result) {
                std::string message = texts::MergeDoneText(**result);
                // Whether the user's file at the output's name went to the trash.
                if (userFile.known && FileIdentity::OfPath(output) != userFile) {
                    message += std::string("（") + texts::kMovedToTrash + "）";
                }
                SetPanel(Panel::Message, message);
            }
            // The range and value saved before the merge are put back for the run.
            ProgressBar1->setRange(0, barMaximum);
            ProgressBar1->setValue(barValue);
            // Unlike a failed run, a failed merge gives the cursor back too.
            SetBusyCursor(false);
            return *failure;
        });
}

void TForm1::N15Click() {
    // With Form2 null, the button and the tray item do nothing.
    if (Form2 != nullptr) Form2->ShowModal();
}

void TForm1::N17Click() {
    // Forwarded to the tray object's handler of the same name, as are the three below.
    tray_->N17Click();
}
void TForm1::N18Click() {
    tray_->N18Click();
}
void TForm1::N14Click() {
    tray_->N14Click();
}
void TForm1::N20Click() {
    tray_->N20Click();
}

void TForm1::BeginWork() {
    // working_ counts nested jobs: only the first BeginWork disables the start buttons, and only
    // the matching last EndWork enables them again, so 0→1 disables and 1→2 changes nothing. The
    // save-folder, about and exit buttons stay usable.
    if (working_++ == 0) {
        SpeedButton2->setEnabled(false);
        SpeedButton3->setEnabled(false);
        SpeedButton1->setEnabled(false);
        StopButton->setEnabled(true);
        stopAction_->setEnabled(true);
        emit WorkingChanged(true);
    }
}

void TForm1::EndWork() {
    if (--working_ == 0) {
        SpeedButton2->setEnabled(true);
        SpeedButton3->setEnabled(true);
        SpeedButton1->setEnabled(true);
        StopButton->setEnabled(false);
        stopAction_->setEnabled(false);
        emit WorkingChanged(false);
    }
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
    // Drags are refused while working, so a drop cannot start a second job.
    if (!IsWorking() && event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event) {
    if (DropUrls(event->mimeData()->urls())) event->acceptProposedAction();
}

bool TForm1::DropUrls(const QList<QUrl>& urls) {
    // Returns whether the drop was taken. Existing local files take priority over folders, a
    // single folder is walked, several folders get a message, and a drop with nothing usable is
    // refused.
    if (IsWorking()) return false;
    std::vector<std::string> files;
    std::vector<std::string> folders;
    for (const QUrl& url : urls) {
        // Non-local URLs are skipped.
        if (!url.isLocalFile()) continue;
        // The open dialog lets only existing files be picked; a drop keeps to that.
        const QFileInfo info(url.toLocalFile());
        if (info.isDir()) {
            folders.push_back(PathBytes(info.filePath()));
        } else if (info.exists()) {
            files.push_back(PathBytes(info.filePath()));
        }
    }
    // The work must not run inside the system's drag-and-drop handler.
    if (!files.empty()) {
        QTimer::singleShot(0, this, [this, files] { RunPickedFiles(files); });
    } else if (folders.size() == 1) {
        QTimer::singleShot(0, this, [this, folder = folders.front()] {
            if (IsWorking() || !SaveDirectoryReady()) return;
            WalkDirectory(folder);
        });
    } else if (!folders.empty()) {
        QTimer::singleShot(
            0, this, [this] { Dialogs::Message(this, QString::fromUtf8(kOneFolderAtATime)); });
    } else {
        return false;
    }
    return true;
}

// RunView

void TForm1::ClearMemos() {
    // Pending memo lines are dropped too, so none from the previous job reach the cleared memo.
    pendingMemo_.clear();
    Memo1->clear();
    Memo2->clear();
    state_.foundCount = 0;
}

void TForm1::AppendMemoLine(const std::string& path) {
    // Lines are buffered and joined in FlushPending, so a burst of files costs one append instead
    // of one per file.
    pendingMemo_.push_back(DisplayText(path));
}

void TForm1::FlushPending() {
    if (!pendingMemo_.isEmpty()) {
        Memo1->appendPlainText(pendingMemo_.join(u'\n'));
        pendingMemo_.clear();
    }
    if (foundPending_) {
        StatusBar1->SetPanelText(5, QString::fromStdString(pendingFound_));
        foundPending_ = false;
    }
    if (statusPending_) {
        StatusBar2->showMessage(DisplayText(pendingStatus_));
        statusPending_ = false;
    }
}

void TForm1::MarkFileFailed(std::int32_t index, const std::string& reason) {
    AppendToMemoLine(index, texts::FailureMark(reason));
}

void TForm1::MarkFileDone(std::int32_t index, std::int64_t items) {
    AppendToMemoLine(index, texts::ItemsMark(items));
}

void TForm1::NoteFile(std::int32_t index, const std::string& note) {
    AppendToMemoLine(index, texts::NoteMark(note));
}

void TForm1::AppendToMemoLine(std::int32_t index, const std::string& text) {
    // Pending lines are flushed first, because index counts memo blocks and this file's line may
    // still be pending. An index past the last block is ignored.
    FlushPending();
    const QTextBlock block = Memo1->document()->findBlockByNumber(index);
    if (!block.isValid()) return;
    QTextCursor cursor(block);
    cursor.movePosition(QTextCursor::EndOfBlock);
    cursor.insertText(DisplayText(text));
}

void TForm1::SetPanel(Panel panel, const std::string& text) {
    // The count changes with every item found while nothing is painted;
    // only its last value is ever seen.
    if (panel == Panel::ItemCount) {
        pendingFound_ = text;
        foundPending_ = true;
        return;
    }
    // Other panels flush first, so the memo and the count are never behind a panel shown after
    // them.
    FlushPending();
    StatusBar1->SetPanelText(static_cast<int>(panel), DisplayText(text));
}

void TForm1::SetProgressMaximum(std::int32_t maximum) {
    // Qt draws a range of 0 to 0 as "busy", animated for ever; a run without
    // files leaves an empty, still bar.
    ProgressBar1->setRange(0, std::max(1, maximum));
}

void TForm1::SetProgressPosition(std::int32_t position) {
    ProgressBar1->setValue(position);
}

void TForm1::SetBusyCursor(bool busy) {
    // Repeated calls with the same state are ignored, which keeps setOverrideCursor and
    // restoreOverrideCursor balanced, since Qt stacks override cursors.
    if (busy == busyCursor_) return;
    busyCursor_ = busy;
    if (busy) {
        QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    } else {
        QGuiApplication::restoreOverrideCursor();
    }
}

void TForm1::RepaintNow() {
    FlushPending();
    repaint();
}

ScanMode TForm1::CurrentMode() const {
    if (RadioButton2->isChecked()) return ScanMode::Email;
    if (RadioButton3->isChecked()) return ScanMode::Mobile;
    // ScanMode::Excel is the fallback when neither of the other radios is checked.
    return ScanMode::Excel;
}

std::string TForm1::IntervalText() const {
    // The interval is passed on as the editor's text, unparsed.
    return SpinEdit1->Text().toStdString();
}

// Waits the given time while the GUI stays responsive. Each pass blocks in processEvents until an
// event or the pause timer; adding 1 makes the timer fire just past the deadline, so 100 ms with
// 30 elapsed starts a 71 ms timer. A negative time only handles waiting events once.
void TForm1::WaitWithMessages(std::int32_t milliseconds) {
    FlushPending();
    QElapsedTimer clock;
    clock.start();
    // Messages are handled at least once, whatever the length.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (milliseconds < 0) return;
    // Sleep in the event loop until a message or the deadline arrives.
    while (clock.elapsed() <= milliseconds) {
        const qint64 left = milliseconds - clock.elapsed() + 1;
        pauseTimer_.start(static_cast<int>(std::max<qint64>(1, left)));
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        FlushPending();
    }
    // Stops a timer still running when an event ended the last pass early.
    pauseTimer_.stop();
}

void TForm1::LoadSettings() {
    // The settings file sits in the user's config folder, named by SettingsFileName from the
    // executable's path.
    settingsPath_ =
        PathBytes(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)) + "/" +
        SettingsFileName(PathBytes(QCoreApplication::applicationFilePath()));
    const SettingsValues values = lanxi::LoadSettings(settingsPath_);
    // SetSaveDirectory calls SettingsChanged, which does nothing here because no view exists yet.
    SetSaveDirectory(values.saveDirectory);
    CheckBox1->setChecked(values.documents);
    SpinEdit1->SetValue(values.delay);
    // Without a saved mode, RadioButton1 stays checked.
    if (values.mode) {
        switch (*values.mode) {
            case ScanMode::Excel:
                RadioButton1->setChecked(true);
                break;
            case ScanMode::Email:
                RadioButton2->setChecked(true);
                break;
            case ScanMode::Mobile:
                RadioButton3->setChecked(true);
                break;
        }
    }
}

void TForm1::StoreSettings() {
    try {
        // The spin text goes through IniWholeNumber with the spin's minimum as its second
        // argument.
        lanxi::StoreSettings(settingsPath_, saveDirectory_,
                             IniWholeNumber(SpinEdit1->Text().toStdString(), SpinEdit1->MinValue()),
                             CurrentMode(), CheckBox1->isChecked());
    } catch (const std::exception& error) {
        // Storing runs from the destructor, so a failure is shown in a dialog rather than thrown.
        Dialogs::Error(this, QString::fromUtf8(error.what()) + u'.');
    }
}

void TForm1::SetStatusLine(const std::string& text) {
    // Only the last text is kept; FlushPending paints it.
    pendingStatus_ = text;
    statusPending_ = true;
}

// A walk handles messages once per directory, but painting the status line
// for each of them would cost more than the walk itself; the line shows the
// latest text at most every kStatusLineMs, and at once whenever the window
// repaints or pauses.
void TForm1::ProcessMessages() {
    // An invalid clock means the first call always flushes.
    if (!statusClock_.isValid() || statusClock_.elapsed() >= kStatusLineMs) {
        FlushPending();
        statusClock_.start();
    }
    // Events are handled on every call, even when the status line is not painted.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void TForm1::ShowMessage(const std::string& text) {
    Dialogs::Message(this, DisplayText(text));
}

}  // namespace lanxi::ui
