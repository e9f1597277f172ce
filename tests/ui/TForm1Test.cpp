// The main window on the offscreen platform, with scripted dialogs.
#include <sys/stat.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QtTest>
#include <filesystem>

#include "WindowTestSetup.h"
#include "base/WorkControl.h"
#include "settings/SettingsFile.h"
#include "tests/support/TestFiles.h"
#include "ui/MainWindowTray.h"
#include "ui/TForm1.h"
#include "ui/TrayMenu.h"
#include "ui/components/Dialogs.h"
#include "ui/components/SpeedButton.h"
#include "ui/components/TantTaskbarIcon.h"

using lanxi::testing::Exists;
using lanxi::testing::ReadFile;
using lanxi::testing::TempDir;
using lanxi::testing::WriteFile;
using lanxi::ui::Answer;
using lanxi::ui::Dialogs;
using lanxi::ui::TForm1;

class TForm1Test : public QObject {
    Q_OBJECT

    lanxi::testing::WindowTestSetup setup_;

    std::string SettingsFile() const {
        return setup_.Config() /
               lanxi::SettingsFileName(QCoreApplication::applicationFilePath().toStdString());
    }

private slots:
    void init() { setup_.Init(); }
    void cleanup() { setup_.Cleanup(); }

    void startsWithTheFixedLayout() {
        TForm1 form;
        QVERIFY(form.windowTitle().startsWith(QStringLiteral("『澜析』V1.0") + QString(32, ' ') +
                                              QStringLiteral("官网: ")));
        QVERIFY(form.RadioButton1->isChecked());
        QCOMPARE(form.SpinEdit1->Text(), QStringLiteral("1000"));
        QVERIFY(form.Edit2->isReadOnly());
        QCOMPARE(form.StatusBar1->PanelCount(), 7);
        QCOMPARE(form.StatusBar1->PanelText(0), QStringLiteral("文件总数："));
        QCOMPARE(form.StatusBar1->PanelText(2), QStringLiteral("已经扫描："));
        QCOMPARE(form.StatusBar1->PanelText(4), QStringLiteral("当前数量："));
        QCOMPARE(form.SpeedButton2->text(), QStringLiteral("搜索文件"));
        QCOMPARE(form.SpeedButton3->text(), QStringLiteral("搜素目录"));
        QCOMPARE(form.SpeedButton10->toolTip(), QStringLiteral("退出软件系统 (Ctrl+Q)"));
        QVERIFY(!form.Memo2->isVisible());
    }

    // At its smallest the window still shows the whole toolbar and settings
    // row, and a toolbar button's picture and caption sit in its middle.
    void smallestWindowCutsNothing() {
        TForm1 form;
        form.show();
        form.resize(1, 1);
        QTRY_COMPARE(form.size(), form.minimumSize());
        QVERIFY(form.SpeedButton10->geometry().right() < form.width());
        QVERIFY(form.Edit2->width() >= 60);
        QVERIFY(form.Edit2->mapTo(&form, QPoint(form.Edit2->width(), 0)).x() < form.width());
        QVERIFY(form.Memo1->height() > 0);

        auto* button = qobject_cast<lanxi::ui::SpeedButton*>(form.SpeedButton2);
        QVERIFY(button != nullptr);
        const int leftSpace = button->PictureRect().left();
        const int rightSpace = button->width() - 1 - button->CaptionRect().right();
        QVERIFY2(std::abs(leftSpace - rightSpace) <= 1,
                 qPrintable(QStringLiteral("%1 vs %2").arg(leftSpace).arg(rightSpace)));
    }

    void emailRunOverThreePickedFiles() {
        TempDir in, out;
        WriteFile(in / "a.txt", "Zhang@Example.com li.ming@example.org\r\n");
        WriteFile(in / "b.txt", "none here");
        WriteFile(in / "c.log", "cd@example.com");
        TForm1 form;
        form.SetSaveDirectory(out.slash());
        form.RadioButton2->setChecked(true);
        form.SpinEdit1->SetText("0");
        Dialogs::NextFiles({QString::fromStdString(in / "a.txt"),
                            QString::fromStdString(in / "b.txt"),
                            QString::fromStdString(in / "c.log")});
        form.N2Click();
        form.WaitUntilIdle();
        QCOMPARE(ReadFile(out / "a.txt"),
                 std::string("zhang@example.com\r\nli.ming@example.org\r\n"));
        QCOMPARE(ReadFile(out / "b.txt"), std::string());
        QCOMPARE(ReadFile(out / "c.txt"), std::string("cd@example.com\r\n"));
        QCOMPARE(form.StatusBar1->PanelText(1), QStringLiteral("3"));
        QCOMPARE(form.StatusBar1->PanelText(3), QStringLiteral("3"));
        QCOMPARE(form.StatusBar1->PanelText(5), QString());
        QCOMPARE(form.StatusBar1->PanelText(6), QStringLiteral("文件搜索提取保存完毕！共 3 项"));
        QCOMPARE(form.ProgressBar1->value(), 0);
        QCOMPARE(form.ProgressBar1->maximum(), 3);
        QCOMPARE(form.Memo1->toPlainText(),
                 QString::fromStdString(in / "a.txt") + QStringLiteral("  [2 项]\n") +
                     QString::fromStdString(in / "b.txt") + QStringLiteral("  [0 项]\n") +
                     QString::fromStdString(in / "c.log") + QStringLiteral("  [1 项]"));
        QVERIFY(QGuiApplication::overrideCursor() == nullptr);
        QVERIFY(form.SpeedButton2->isEnabled());
    }

    void missingSaveDirectoryStopsBeforeTheDialog() {
        TForm1 form;
        for (const std::string& directory : {std::string(), std::string("/no/such/dir/")}) {
            form.SetSaveDirectory(directory);
            Dialogs::NextFiles({QStringLiteral("/etc/hostname")});
            form.N2Click();
            form.WaitUntilIdle();
            QCOMPARE(Dialogs::TakeShownTexts(),
                     QStringList{QStringLiteral("存盘文件目录不存在，请重新选择")});
            QCOMPARE(form.Memo1->toPlainText(), QString());
            Dialogs::Reset();
        }
    }

    void failedFileIsMarkedAndCounted() {
        TempDir in, out;
        WriteFile(in / "ok.txt", "13812345678");
        TForm1 form;
        form.SetSaveDirectory(out.slash());
        form.RadioButton3->setChecked(true);
        form.SpinEdit1->SetText("0");
        Dialogs::NextFiles(
            {QString::fromStdString(in / "gone.txt"), QString::fromStdString(in / "ok.txt")});
        form.N2Click();
        form.WaitUntilIdle();
        const QStringList lines = form.Memo1->toPlainText().split('\n');
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines[0].startsWith(QString::fromStdString(in / "gone.txt") +
                                     QStringLiteral("  [失败：")),
                 qPrintable(lines[0]));
        QCOMPARE(lines[1], QString::fromStdString(in / "ok.txt") + QStringLiteral("  [1 项]"));
        QCOMPARE(ReadFile(out / "ok.txt"), std::string("13812345678\r\n"));
        QCOMPARE(form.StatusBar1->PanelText(6),
                 QStringLiteral("文件搜索提取保存完毕！共 1 项（1 个文件失败）"));
        QVERIFY(Dialogs::TakeShownTexts().isEmpty());  // no box for a failed file
    }

    // Two files of one name, and a file of the user's at the first one's
    // result name: each memo line says what became of its result.
    void resultNotesAreOnTheirMemoLines() {
        TempDir in, out;
        ::mkdir((in / "北京").c_str(), 0755);
        ::mkdir((in / "上海").c_str(), 0755);
        WriteFile(in / "北京/名单.txt", "13812345678");
        WriteFile(in / "上海/名单.txt", "13912345678");
        WriteFile(out / "名单.txt", "my notes");
        TForm1 form;
        form.SetSaveDirectory(out.slash());
        form.RadioButton3->setChecked(true);
        form.SpinEdit1->SetText("0");
        Dialogs::NextFiles({QString::fromStdString(in / "北京/名单.txt"),
                            QString::fromStdString(in / "上海/名单.txt")});
        form.N2Click();
        form.WaitUntilIdle();
        QCOMPARE(form.Memo1->toPlainText(),
                 QString::fromStdString(in / "北京/名单.txt") +
                     QStringLiteral("  [1 项]  [原有文件已移到回收站]\n") +
                     QString::fromStdString(in / "上海/名单.txt") +
                     QStringLiteral("  [本次已有同名结果，结果另存为：名单 (2).txt]  [1 项]"));
        QCOMPARE(ReadFile(out / "名单.txt"), std::string("13812345678\r\n"));
        QCOMPARE(ReadFile(out / "名单 (2).txt"), std::string("13912345678\r\n"));
        QCOMPARE(ReadFile(lanxi::testing::TestDataHome() + "/Trash/files/名单.txt"),
                 std::string("my notes"));
        QCOMPARE(form.StatusBar1->PanelText(6), QStringLiteral("文件搜索提取保存完毕！共 2 项"));
    }

    // During the pause after the first file the user switches to Mobile mode
    // and picks another save directory; the run-starting commands are off.
    void pauseKeepsTheWindowUsable() {
        TempDir in, out1, out2;
        WriteFile(in / "one.txt", "wang@example.net 13912345678");
        WriteFile(in / "two.txt", "wang@example.net 13912345678");
        TForm1 form;
        form.SetSaveDirectory(out1.slash());
        form.RadioButton2->setChecked(true);
        form.SpinEdit1->SetText("300");
        bool checked = false;
        QTimer::singleShot(100, &form, [&] {
            QVERIFY(!form.SpeedButton2->isEnabled());
            QVERIFY(!form.SpeedButton3->isEnabled());
            QVERIFY(!form.SpeedButton1->isEnabled());
            QVERIFY(form.SpeedButton4->isEnabled());
            QVERIFY(form.RadioButton3->isEnabled());
            QVERIFY(QGuiApplication::overrideCursor() != nullptr);
            form.RadioButton3->setChecked(true);
            Dialogs::NextDirectory(out2.path());
            form.SpeedButton4Click();
            form.SpinEdit1->SetText("0");
            checked = true;
        });
        Dialogs::NextFiles(
            {QString::fromStdString(in / "one.txt"), QString::fromStdString(in / "two.txt")});
        form.N2Click();
        form.WaitUntilIdle();
        QVERIFY(checked);
        QCOMPARE(ReadFile(out1 / "one.txt"), std::string("wang@example.net\r\n"));
        QVERIFY(!Exists(out1 / "two.txt"));
        QCOMPARE(ReadFile(out2 / "two.txt"), std::string("13912345678\r\n"));
        QVERIFY(form.SpeedButton2->isEnabled());
    }

    void saveDirectoryChooser() {
        TForm1 form;
        Dialogs::NextDirectory("/tmp");
        form.SpeedButton4Click();
        QCOMPARE(form.Edit2->text(), QStringLiteral("/tmp/"));
        QCOMPARE(form.SaveDirectory(), std::string("/tmp/"));
        Dialogs::NextDirectory("/");
        form.SpeedButton4Click();
        QCOMPARE(form.SaveDirectory(), std::string("/"));
        Dialogs::NextDirectory(std::nullopt);  // cancelled
        form.SpeedButton4Click();
        QCOMPARE(form.SaveDirectory(), std::string("/"));
    }

    void exitQuestion() {
        struct Case {
            Answer answer;
            bool closes;
        };
        for (const Case& c :
             {Case{Answer::No, false}, Case{Answer::Yes, true}, Case{Answer::Closed, false}}) {
            TForm1 form;
            form.show();
            Dialogs::NextAnswer(c.answer);
            form.SpeedButton10Click();
            QCOMPARE(form.isVisible(), !c.closes);
            QCOMPARE(Dialogs::TakeShownTexts(), QStringList{QStringLiteral("确认退出澜析吗?")});
        }
    }

    // The offscreen platform has no notification area: minimizing must not
    // lose the window, and the tray menu's exit still asks the question.
    void withoutATrayNothingIsHidden() {
        TForm1 form;
        form.show();
        form.showMinimized();
        QTest::qWait(50);
        QVERIFY(form.isVisible());
        Dialogs::NextAnswer(Answer::No);
        form.Tray()->PopupMenu1()->N23->trigger();
        QCOMPARE(Dialogs::TakeShownTexts(), QStringList{QStringLiteral("确认退出澜析吗?")});
        QVERIFY(form.isVisible());
    }

    void droppedFilesRunLikePickedOnes() {
        TempDir in, out;
        WriteFile(in / "drop.txt", "drop@example.org");
        TForm1 form;
        form.SetSaveDirectory(out.slash());
        form.RadioButton2->setChecked(true);
        form.SpinEdit1->SetText("0");
        const QList<QUrl> urls{QUrl::fromLocalFile(QString::fromStdString(in / "drop.txt")),
                               QUrl::fromLocalFile(QString::fromStdString(in.path()))};
        QVERIFY(form.DropUrls(urls));
        QTRY_COMPARE(form.StatusBar1->PanelText(6),
                     QStringLiteral("文件搜索提取保存完毕！共 1 项"));
        QCOMPARE(ReadFile(out / "drop.txt"), std::string("drop@example.org\r\n"));
        QCOMPARE(form.StatusBar1->PanelText(1), QStringLiteral("1"));  // the folder is left out

        form.SetSaveDirectory("");
        QVERIFY(form.DropUrls(urls));
        QTest::qWait(50);
        QCOMPARE(Dialogs::TakeShownTexts(),
                 QStringList{QStringLiteral("存盘文件目录不存在，请重新选择")});
    }

    // A folder is what a user drops most: alone, it is walked like the
    // folder picked by 搜素目录.
    void aDroppedFolderIsWalked() {
        TempDir tree, other, out;
        std::filesystem::create_directories(tree / "sub");
        WriteFile(tree / "sub/deep.txt", "deep@example.org");
        TForm1 form;
        form.SetSaveDirectory(out.slash());
        form.RadioButton2->setChecked(true);
        form.SpinEdit1->SetText("0");
        QVERIFY(form.DropUrls({QUrl::fromLocalFile(QString::fromStdString(tree.path()))}));
        QTRY_COMPARE(form.StatusBar1->PanelText(6),
                     QStringLiteral("文件搜索提取保存完毕！共 1 项"));
        QCOMPARE(ReadFile(out / "deep.txt"), std::string("deep@example.org\r\n"));
        QCOMPARE(form.Memo1->toPlainText(),
                 QString::fromStdString(tree / "sub/deep.txt") + QStringLiteral("  [1 项]"));

        QVERIFY(form.DropUrls({QUrl::fromLocalFile(QString::fromStdString(tree.path())),
                               QUrl::fromLocalFile(QString::fromStdString(other.path()))}));
        QTest::qWait(50);
        QCOMPARE(Dialogs::TakeShownTexts(), QStringList{QStringLiteral("一次只能拖入一个文件夹")});
        QVERIFY(!form.DropUrls({QUrl(QStringLiteral("https://example.com/"))}));
    }

    void nonUtf8PathsAreShownAndProcessed() {
        TempDir in, out;
        const std::string gbkName = in / "\xD6\xD0\xCE\xC4.txt";  // 中文 in code page 936
        WriteFile(gbkName, "gbk@example.cn");
        TForm1 form;
        form.SetSaveDirectory(out.slash());
        form.RadioButton2->setChecked(true);
        form.SpinEdit1->SetText("0");
        form.RunPickedFiles({gbkName});
        form.WaitUntilIdle();
        QCOMPARE(ReadFile(out / "\xD6\xD0\xCE\xC4.txt"), std::string("gbk@example.cn\r\n"));
        QCOMPARE(form.Memo1->toPlainText(),
                 QString::fromStdString(in.path()) + "/中文.txt  [1 项]");
    }

    void directoryScanRunsOverTheFilesFound() {
        TempDir tree, out;
        std::filesystem::create_directories(tree / "sub");
        std::filesystem::create_directories(tree / ".git");
        WriteFile(tree / "sub/a.TXT", "scan@example.com");
        WriteFile(tree / ".git/b.txt", "hidden@example.com");
        WriteFile(tree / "c.dat", "other@example.com");
        TForm1 form;
        form.SetSaveDirectory(out.slash());
        form.RadioButton2->setChecked(true);
        form.SpinEdit1->SetText("0");

        Dialogs::NextDirectory(std::nullopt);  // cancelled
        form.SpeedButton3Click();
        form.WaitUntilIdle();
        QCOMPARE(form.Memo1->toPlainText(), QString());
        QCOMPARE(form.StatusBar2->currentMessage(), QString());

        Dialogs::NextDirectory(tree.path());
        form.SpeedButton3Click();
        form.WaitUntilIdle();
        QCOMPARE(form.Memo1->toPlainText(),
                 QString::fromStdString(tree / "sub/a.TXT") + QStringLiteral("  [1 项]"));
        QCOMPARE(ReadFile(out / "a.txt"), std::string("scan@example.com\r\n"));
        QCOMPARE(form.StatusBar1->PanelText(6), QStringLiteral("文件搜索提取保存完毕！共 1 项"));
        QCOMPARE(form.StatusBar2->currentMessage(), QString());  // emptied when the run starts
    }

    // Regression: Qt animates a bar whose range is 0 to 0, for ever.
    void anEmptyFolderLeavesAStillEmptyBar() {
        TempDir tree, out;
        TForm1 form;
        form.SetSaveDirectory(out.slash());
        Dialogs::NextDirectory(tree.path());
        form.SpeedButton3Click();
        form.WaitUntilIdle();
        QCOMPARE(form.StatusBar1->PanelText(1), QStringLiteral("0"));
        QCOMPARE(form.StatusBar1->PanelText(6), QStringLiteral("文件搜索提取保存完毕！共 0 项"));
        QVERIFY(form.ProgressBar1->maximum() > form.ProgressBar1->minimum());
        QCOMPARE(form.ProgressBar1->value(), form.ProgressBar1->minimum());
    }

    // A save path too long for the bar keeps "数据保存到：" and the file
    // name, cut in the middle; the whole text is the panel's tooltip.
    void longMessagesAreCutInTheMiddle() {
        TempDir in, root;
        WriteFile(in / "名单.txt", "a@example.com");
        std::string out = root.path();
        for (char part : {'a', 'b', 'c'}) out += "/" + std::string(120, part);
        std::filesystem::create_directories(out);
        TForm1 form;
        form.show();
        form.SetSaveDirectory(out + "/");
        form.RadioButton2->setChecked(true);
        form.SpinEdit1->SetText("0");
        form.RunPickedFiles({in / "名单.txt"});
        form.WaitUntilIdle();
        // The run's last message is short; the file's own one is put back.
        const QString saved = QStringLiteral("数据保存到：") + QString::fromStdString(out) +
                              QStringLiteral("/名单.txt");
        form.StatusBar1->SetPanelText(6, saved);
        const QLabel* panel = form.StatusBar1->Panel(6);
        QCOMPARE(form.StatusBar1->PanelText(6), saved);
        QCOMPARE(panel->toolTip(), saved);
        QVERIFY2(panel->text().startsWith(QStringLiteral("数据保存到：")) &&
                     panel->text().endsWith(QStringLiteral("/名单.txt")) &&
                     panel->text().contains(QChar(0x2026)),
                 qPrintable(panel->text()));
        QVERIFY(panel->fontMetrics().horizontalAdvance(panel->text()) <= panel->width());
        QCOMPARE(form.Edit2->toolTip(), QString::fromStdString(out + "/"));
    }

    // Regression: opening a dialog took the focus from the interval box and
    // committed the typed value (99999 became 60000 in the settings).
    void aDialogDoesNotCommitTheTypedInterval() {
        {
            TForm1 form;
            form.show();
            form.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&form));
            form.SpinEdit1->Editor()->setFocus();
            form.SpinEdit1->Editor()->selectAll();
            QTest::keyClicks(form.SpinEdit1->Editor(), "99999");
            QDialog dialog(&form);
            lanxi::ui::Dialogs::MakeModalToOwner(dialog);
            QTimer::singleShot(0, &dialog, [&] {
                QVERIFY(QTest::qWaitForWindowActive(&dialog));
                dialog.reject();
            });
            dialog.exec();
            QCOMPARE(form.SpinEdit1->Text(), QStringLiteral("99999"));
        }
        QVERIFY2(ReadFile(SettingsFile()).find("delay=99999\r\n") != std::string::npos,
                 ReadFile(SettingsFile()).c_str());
    }

    // The exit confirmed in a pause: the file done is saved, the pause ends
    // at once (an interval of a minute would otherwise hold the test), the
    // rest of the run is left undone, the status bar says so, and then the
    // window closes.
    void closingDuringARunStopsAtTheNextFile() {
        TempDir in, out;
        for (const char* name : {"one.txt", "two.txt", "three.txt"}) {
            WriteFile(in / name, "a@example.com");
        }
        TForm1 form;
        form.show();
        form.SetSaveDirectory(out.slash());
        form.RadioButton2->setChecked(true);
        form.SpinEdit1->SetText("60000");
        QString shownWhileClosing;
        QTimer::singleShot(50, &form, [&] {
            Dialogs::NextAnswer(Answer::Yes);
            form.SpeedButton10Click();
            shownWhileClosing = form.StatusBar1->PanelText(6);
        });
        form.RunPickedFiles({in / "one.txt", in / "two.txt", in / "three.txt"});
        form.WaitUntilIdle();
        QCOMPARE(ReadFile(out / "one.txt"), std::string("a@example.com\r\n"));
        QVERIFY(!Exists(out / "two.txt"));
        QVERIFY2(shownWhileClosing.startsWith(QStringLiteral("正在退出")),
                 qPrintable(shownWhileClosing));
        QCOMPARE(Dialogs::TakeShownTexts(),
                 QStringList{QStringLiteral("正在处理文件，确认退出澜析吗?")});
        QVERIFY(QGuiApplication::overrideCursor() == nullptr);
        QTRY_VERIFY(!form.isVisible());
        QVERIFY(Dialogs::TakeShownTexts().isEmpty());  // asked once only
    }

    // Stop inside a file that takes long: the window answers meanwhile, the
    // file in progress keeps its old result, the files done keep theirs.
    void stopEndsARunInsideAFile() {
        TempDir in, out;
        for (const char* name : {"one.txt", "slow.txt", "three.txt"}) {
            WriteFile(in / name, "a@example.com");
        }
        WriteFile(out / "slow.txt", "old result\r\n");
        TForm1 form;
        form.show();
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        form.SetSaveDirectory(out.slash());
        form.RadioButton2->setChecked(true);
        form.SpinEdit1->SetText("0");
        const lanxi::FileStep email = form.StepsForTests().email;
        // Reads "slow.txt" for ever, a piece at a time, as a huge file would be read.
        form.StepsForTests().email = [email](lanxi::WorkState& state, lanxi::RunView& view) {
            if (state.currentFile.find("slow") == std::string::npos) return email(state, view);
            for (std::uint64_t done = 0;; done += 4096) {
                lanxi::PollWork(done, std::uint64_t{1} << 40);
                QThread::msleep(1);
            }
        };
        form.RunPickedFiles({in / "one.txt", in / "slow.txt", in / "three.txt"});
        QVERIFY(form.IsWorking());
        QVERIFY(form.StopButton->isEnabled());
        QTRY_VERIFY(form.StatusBar2->currentMessage().startsWith(QStringLiteral("当前文件：已读")));
        QVERIFY(form.Tray()->antTaskbarIcon1()->Hint().startsWith(QStringLiteral("正在处理")));
        QElapsedTimer stopping;
        stopping.start();
        QTest::keyClick(&form, Qt::Key_Escape);
        form.WaitUntilIdle();
        QCOMPARE(form.StatusBar1->PanelText(6), QStringLiteral("已停止：已处理 1 个文件，共 3 个"));
        QCOMPARE(ReadFile(out / "one.txt"), std::string("a@example.com\r\n"));
        QCOMPARE(ReadFile(out / "slow.txt"), std::string("old result\r\n"));
        QVERIFY(!Exists(out / "three.txt"));
        QVERIFY(!form.StopButton->isEnabled());
        QVERIFY(form.SpeedButton2->isEnabled());
        QVERIFY(QGuiApplication::overrideCursor() == nullptr);
        QCOMPARE(form.StatusBar2->currentMessage(), QString());
        QCOMPARE(form.Tray()->antTaskbarIcon1()->Hint(), QStringLiteral("『澜析』V1.0"));
    }

    // A pause waits on the work thread: the window answers, and a shorter
    // interval typed meanwhile ends a long pause at once.
    void aShorterIntervalEndsALongPause() {
        TempDir in, out;
        WriteFile(in / "one.txt", "a@example.com");
        WriteFile(in / "two.txt", "b@example.com");
        TForm1 form;
        form.SetSaveDirectory(out.slash());
        form.RadioButton2->setChecked(true);
        form.SpinEdit1->SetText("60000");
        form.RunPickedFiles({in / "one.txt", in / "two.txt"});
        QTRY_VERIFY(Exists(out / "one.txt"));
        QVERIFY(form.IsWorking());
        form.SpinEdit1->SetText("10");
        QTRY_VERIFY_WITH_TIMEOUT(!form.IsWorking(), 2000);
        QCOMPARE(ReadFile(out / "two.txt"), std::string("b@example.com\r\n"));
    }

    // Stopped, a merge leaves the output as it was.
    void aStoppedMergeKeepsTheOutput() {
        TempDir in;
        std::string big;
        for (long long i = 0; i < 400000; ++i)
            big += "line" + std::to_string(i * 7919 % 400000) + "\r\n";
        WriteFile(in / "big.txt", big);
        WriteFile(in / "out.txt", "the user's own\r\n");
        TForm1 form;
        Dialogs::NextFiles({QString::fromStdString(in / "big.txt")});
        Dialogs::NextFiles({QString::fromStdString(in / "out.txt")});
        form.SpeedButton1Click();
        form.StopClick();
        form.WaitUntilIdle();
        QCOMPARE(ReadFile(in / "out.txt"), std::string("the user's own\r\n"));
        QCOMPARE(form.StatusBar1->PanelText(6),
                 QStringLiteral("已停止：合并已取消，输出文件保持原样"));
        QVERIFY(QGuiApplication::overrideCursor() == nullptr);
        QVERIFY(Dialogs::TakeShownTexts().isEmpty());
    }

    // Regression: the tray's exit did not end the program while the window
    // was hidden in the tray.
    void theExitEndsTheProgramWhileHidden() {
        TForm1 form;
        QSignalSpy closed(&form, &TForm1::Closed);
        Dialogs::NextAnswer(Answer::Yes);
        form.Tray()->PopupMenu1()->N23->trigger();
        QCOMPARE(closed.count(), 1);
    }

    // Regression: at scale 2 on a 1366x768 screen the window opened with its
    // title bar and toolbar off the screen, and could not be made smaller than it.
    void theWindowFitsASmallScreen() {
        TForm1 form;
        const QRect available(0, 0, 683, 360);
        form.FitInto(available);
        QVERIFY(form.minimumWidth() <= available.width());
        QVERIFY(form.minimumHeight() <= available.height());
        QVERIFY(form.width() <= available.width());
        QVERIFY(form.x() >= available.left() && form.y() >= available.top());
    }

    void toolbarCommandsHaveShortcutsAndTakeFocus() {
        TForm1 form;
        const std::pair<QToolButton*, QString> expected[] = {
            {form.SpeedButton2, "Ctrl+O"}, {form.SpeedButton3, "Ctrl+D"},
            {form.SpeedButton4, "Ctrl+S"}, {form.SpeedButton1, "Ctrl+M"},
            {form.SpeedButton9, "F1"},     {form.SpeedButton10, "Ctrl+Q"},
            {form.StopButton, "Esc"},      {form.OpenFolderButton, "Ctrl+Shift+O"},
        };
        for (const auto& [button, keys] : expected) {
            QCOMPARE(button->shortcut().toString(QKeySequence::PortableText), keys);
            QVERIFY2(button->toolTip().contains(keys), qPrintable(button->toolTip()));
            QVERIFY(button->focusPolicy() & Qt::TabFocus);
        }
    }

    void mergeJoinsSortsAndReports() {
        TempDir in;
        WriteFile(in / "1.txt", "Beta\r\nalpha\r\nbeta");
        WriteFile(in / "2.txt", "\nALPHA\ngamma\n");
        TForm1 form;
        form.StatusBar1->SetPanelText(5, QStringLiteral("7"));
        Dialogs::NextFiles(
            {QString::fromStdString(in / "1.txt"), QString::fromStdString(in / "2.txt")});
        Dialogs::NextFiles({QString::fromStdString(in / "out.txt")});
        // The bar is the run's again after the merge.
        form.SetProgressMaximum(8);
        form.SetProgressPosition(3);
        form.SpeedButton1Click();
        form.WaitUntilIdle();
        QCOMPARE(ReadFile(in / "out.txt"), std::string("alpha\r\nBeta\r\ngamma\r\n"));
        QCOMPARE(form.StatusBar1->PanelText(6), QStringLiteral("文件合并整理完毕！共计：3"));
        QCOMPARE(form.StatusBar1->PanelText(5), QStringLiteral("7"));  // no other panel
        QCOMPARE(form.ProgressBar1->maximum(), 8);
        QCOMPARE(form.ProgressBar1->value(), 3);
        QVERIFY(QGuiApplication::overrideCursor() == nullptr);

        // Cancelling either dialog changes nothing.
        Dialogs::NextFiles({QString::fromStdString(in / "1.txt")});
        form.SpeedButton1Click();  // the save dialog is cancelled
        form.WaitUntilIdle();
        QCOMPARE(form.StatusBar1->PanelText(6), QStringLiteral("文件合并整理完毕！共计：3"));

        // Lists in UTF-8 and in GBK give one list in UTF-8, and the panel says so.
        WriteFile(in / "u.txt", "张伟\r\n");
        WriteFile(in / "g.txt", "\xCD\xF5\xB7\xBC\r\n");  // 王芳
        Dialogs::NextFiles(
            {QString::fromStdString(in / "u.txt"), QString::fromStdString(in / "g.txt")});
        Dialogs::NextFiles({QString::fromStdString(in / "mixed.txt")});
        form.SpeedButton1Click();
        form.WaitUntilIdle();
        QCOMPARE(ReadFile(in / "mixed.txt"), std::string("王芳\r\n张伟\r\n"));
        QCOMPARE(form.StatusBar1->PanelText(6),
                 QStringLiteral("文件合并整理完毕！共计：2（已统一为 UTF-8 编码）"));
    }

    void mergeFailureNamesTheFileAndGivesTheCursorBack() {
        TempDir in;
        WriteFile(in / "1.txt", "new\r\n");
        WriteFile(in / "out.txt", "old\r\n");
        TForm1 form;
        Dialogs::NextFiles(
            {QString::fromStdString(in / "1.txt"), QString::fromStdString(in / "gone.txt")});
        Dialogs::NextFiles({QString::fromStdString(in / "out.txt")});
        form.SpeedButton1Click();
        form.WaitUntilIdle();
        // Regression: the inputs before the failed one replaced the chosen file.
        QCOMPARE(ReadFile(in / "out.txt"), std::string("old\r\n"));
        QCOMPARE(form.StatusBar1->PanelText(6), QStringLiteral("数据正处理中..."));
        const QStringList shown = Dialogs::TakeShownTexts();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].contains(QString::fromStdString(in / "gone.txt")), qPrintable(shown[0]));
        QVERIFY(QGuiApplication::overrideCursor() == nullptr);
        QVERIFY(form.SpeedButton1->isEnabled());
    }

    void settingsRoundTrip() {
        {
            TForm1 form;  // no settings file yet: the defaults
            QCOMPARE(form.Edit2->text(), QString());
            QCOMPARE(form.SpinEdit1->Text(), QStringLiteral("1000"));
            QVERIFY(form.RadioButton1->isChecked());
            form.SetSaveDirectory("/srv/out/");
            form.SpinEdit1->SetText("5");  // typed, never committed: stored as typed
            form.RadioButton3->setChecked(true);
            QVERIFY(!form.CheckBox1->isChecked());
            form.CheckBox1->setChecked(true);
        }
        QCOMPARE(ReadFile(SettingsFile()),
                 std::string("[config]\r\nsavedir=/srv/out/\r\ndelay=5\r\ninfo=mob\r\ndocs=1\r\n"));
        TForm1 again;
        QCOMPARE(again.SaveDirectory(), std::string("/srv/out/"));
        QCOMPARE(again.SpinEdit1->Text(), QStringLiteral("10"));
        QVERIFY(again.RadioButton3->isChecked());
        QVERIFY(again.CheckBox1->isChecked());
    }

    void settingsAreReadByTheProgramsRules_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("savedir");
        QTest::addColumn<QString>("interval");
        QTest::addColumn<int>("mode");  // 1, 2, 3: the checked radio button
        QTest::newRow("hex with 0x") << QByteArray("[config]\ndelay=0x20\ninfo=eml\n") << ""
                                     << "32" << 2;
        QTest::newRow("dollar hex") << QByteArray("[CONFIG]\r\nDelay = $7D0\r\n") << ""
                                    << "2000" << 1;
        QTest::newRow("too large") << QByteArray("[config]\ndelay=99999\ninfo=mob") << ""
                                   << "60000" << 3;
        QTest::newRow("too small") << QByteArray("[config]\ndelay=5") << ""
                                   << "10" << 1;
        QTest::newRow("not a number") << QByteArray("[config]\ndelay=12abc") << ""
                                      << "1000" << 1;
        QTest::newRow("mode is case sensitive") << QByteArray("[config]\ninfo=EML") << ""
                                                << "1000" << 1;
        QTest::newRow("savedir as stored")
            << QByteArray("[config]\nsavedir=  /no/slash  \n") << "/no/slash"
            << "1000" << 1;
        QTest::newRow("binary garbage") << QByteArray("\x00\xff[\x01=\x02\n\xfe\xfe", 9) << ""
                                        << "1000" << 1;
        QTest::newRow("a 1 MB line") << QByteArray(1 << 20, 'x') + "\n[config]\ndelay=20"
                                     << ""
                                     << "20" << 1;
    }
    void settingsAreReadByTheProgramsRules() {
        QFETCH(QByteArray, file);
        QFETCH(QString, savedir);
        QFETCH(QString, interval);
        QFETCH(int, mode);
        WriteFile(SettingsFile(), file.toStdString());
        TForm1 form;
        QCOMPARE(form.Edit2->text(), savedir);
        QCOMPARE(form.SpinEdit1->Text(), interval);
        QRadioButton* buttons[] = {form.RadioButton1, form.RadioButton2, form.RadioButton3};
        QVERIFY(buttons[mode - 1]->isChecked());
    }

    void settingsThatCannotBeWrittenShowTheErrorBox() {
        {
            TForm1 form;
            // A directory in the file's place fails the write even for root.
            std::filesystem::create_directory(SettingsFile());
        }
        const QStringList shown = Dialogs::TakeShownTexts();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].startsWith(QStringLiteral("Unable to write to ")), qPrintable(shown[0]));
        QVERIFY(std::filesystem::is_directory(SettingsFile()));
    }
};

QTEST_MAIN(TForm1Test)
#include "TForm1Test.moc"
