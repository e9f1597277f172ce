// The main window on the offscreen platform, with scripted dialogs.
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <QtTest>
#include <filesystem>

#include "WindowTestSetup.h"
#include "settings/SettingsFile.h"
#include "tests/support/TestFiles.h"
#include "ui/MainWindowTray.h"
#include "ui/TForm1.h"
#include "ui/TrayMenu.h"
#include "ui/components/Dialogs.h"
#include "ui/components/SpeedButton.h"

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
        QCOMPARE(form.SpeedButton10->toolTip(), QStringLiteral("退出软件系统"));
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
        QCOMPARE(ReadFile(out / "a.txt"),
                 std::string("zhang@example.com\r\nli.ming@example.org\r\n"));
        QCOMPARE(ReadFile(out / "b.txt"), std::string());
        QCOMPARE(ReadFile(out / "c.txt"), std::string("cd@example.com\r\n"));
        QCOMPARE(form.StatusBar1->PanelText(1), QStringLiteral("3"));
        QCOMPARE(form.StatusBar1->PanelText(3), QStringLiteral("3"));
        QCOMPARE(form.StatusBar1->PanelText(5), QString());
        QCOMPARE(form.StatusBar1->PanelText(6), QStringLiteral("文件搜索提取保存完毕！"));
        QCOMPARE(form.ProgressBar1->value(), 0);
        QCOMPARE(form.ProgressBar1->maximum(), 3);
        QCOMPARE(form.Memo1->toPlainText(), QString::fromStdString(in / "a.txt") + '\n' +
                                                QString::fromStdString(in / "b.txt") + '\n' +
                                                QString::fromStdString(in / "c.log"));
        QVERIFY(QGuiApplication::overrideCursor() == nullptr);
        QVERIFY(form.SpeedButton2->isEnabled());
    }

    void missingSaveDirectoryStopsBeforeTheDialog() {
        TForm1 form;
        for (const std::string& directory : {std::string(), std::string("/no/such/dir/")}) {
            form.SetSaveDirectory(directory);
            Dialogs::NextFiles({QStringLiteral("/etc/hostname")});
            form.N2Click();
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
        const QStringList lines = form.Memo1->toPlainText().split('\n');
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines[0].startsWith(QString::fromStdString(in / "gone.txt") +
                                     QStringLiteral("  [失败：")),
                 qPrintable(lines[0]));
        QCOMPARE(lines[1], QString::fromStdString(in / "ok.txt"));
        QCOMPARE(ReadFile(out / "ok.txt"), std::string("13812345678\r\n"));
        QCOMPARE(form.StatusBar1->PanelText(6),
                 QStringLiteral("文件搜索提取保存完毕！（1 个文件失败）"));
        QVERIFY(Dialogs::TakeShownTexts().isEmpty());  // no box for a failed file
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
             {Case{Answer::No, false}, Case{Answer::Yes, true}, Case{Answer::Closed, true}}) {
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
        QTRY_COMPARE(form.StatusBar1->PanelText(6), QStringLiteral("文件搜索提取保存完毕！"));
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
        QTRY_COMPARE(form.StatusBar1->PanelText(6), QStringLiteral("文件搜索提取保存完毕！"));
        QCOMPARE(ReadFile(out / "deep.txt"), std::string("deep@example.org\r\n"));
        QCOMPARE(form.Memo1->toPlainText(), QString::fromStdString(tree / "sub/deep.txt"));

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
        QCOMPARE(ReadFile(out / "\xD6\xD0\xCE\xC4.txt"), std::string("gbk@example.cn\r\n"));
        QCOMPARE(form.Memo1->toPlainText(), QString::fromStdString(in.path()) + "/中文.txt");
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
        QCOMPARE(form.Memo1->toPlainText(), QString());
        QCOMPARE(form.StatusBar2->currentMessage(), QString());

        Dialogs::NextDirectory(tree.path());
        form.SpeedButton3Click();
        QCOMPARE(form.Memo1->toPlainText(), QString::fromStdString(tree / "sub/a.TXT"));
        QCOMPARE(ReadFile(out / "a.txt"), std::string("scan@example.com\r\n"));
        QCOMPARE(form.StatusBar1->PanelText(6), QStringLiteral("文件搜索提取保存完毕！"));
        QCOMPARE(form.StatusBar2->currentMessage(), QString());  // emptied when the run starts
    }

    // Regression: Qt animates a bar whose range is 0 to 0, for ever.
    void anEmptyFolderLeavesAStillEmptyBar() {
        TempDir tree, out;
        TForm1 form;
        form.SetSaveDirectory(out.slash());
        Dialogs::NextDirectory(tree.path());
        form.SpeedButton3Click();
        QCOMPARE(form.StatusBar1->PanelText(1), QStringLiteral("0"));
        QCOMPARE(form.StatusBar1->PanelText(6), QStringLiteral("文件搜索提取保存完毕！"));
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
        QCOMPARE(ReadFile(out / "one.txt"), std::string("a@example.com\r\n"));
        QVERIFY(!Exists(out / "two.txt"));
        QVERIFY2(shownWhileClosing.startsWith(QStringLiteral("正在退出")),
                 qPrintable(shownWhileClosing));
        QCOMPARE(Dialogs::TakeShownTexts(), QStringList{QStringLiteral("确认退出澜析吗?")});
        QVERIFY(QGuiApplication::overrideCursor() == nullptr);
        QTRY_VERIFY(!form.isVisible());
        QVERIFY(Dialogs::TakeShownTexts().isEmpty());  // asked once only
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
        // The bar moves while the merge works, and is the run's again afterwards.
        form.SetProgressMaximum(8);
        form.SetProgressPosition(3);
        QList<int> shown;
        QObject::connect(form.ProgressBar1, &QProgressBar::valueChanged,
                         [&shown](int value) { shown.push_back(value); });
        form.SpeedButton1Click();
        QCOMPARE(ReadFile(in / "out.txt"), std::string("alpha\r\nBeta\r\ngamma\r\n"));
        QCOMPARE(form.StatusBar1->PanelText(6), QStringLiteral("文件合并整理完毕！共计：3"));
        QCOMPARE(form.StatusBar1->PanelText(5), QStringLiteral("7"));  // no other panel
        QVERIFY2(shown.contains(100), qPrintable(QString::number(shown.size())));
        QCOMPARE(form.ProgressBar1->maximum(), 8);
        QCOMPARE(form.ProgressBar1->value(), 3);
        QVERIFY(QGuiApplication::overrideCursor() == nullptr);

        // Cancelling either dialog changes nothing.
        Dialogs::NextFiles({QString::fromStdString(in / "1.txt")});
        form.SpeedButton1Click();  // the save dialog is cancelled
        QCOMPARE(form.StatusBar1->PanelText(6), QStringLiteral("文件合并整理完毕！共计：3"));
    }

    void mergeFailureNamesTheFileAndGivesTheCursorBack() {
        TempDir in;
        WriteFile(in / "1.txt", "kept\r\n");
        TForm1 form;
        Dialogs::NextFiles(
            {QString::fromStdString(in / "1.txt"), QString::fromStdString(in / "gone.txt")});
        Dialogs::NextFiles({QString::fromStdString(in / "out.txt")});
        form.SpeedButton1Click();
        // The inputs before the failed one are still merged.
        QCOMPARE(ReadFile(in / "out.txt"), std::string("kept\r\n"));
        QCOMPARE(form.StatusBar1->PanelText(6), QStringLiteral("文件合并整理完毕！共计：1"));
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
