// The main window in e-mail mode over a folder of mixed files, with and
// without "含文档", on the offscreen platform with scripted dialogs.
#include <QtTest>
#include <algorithm>

#include "WindowTestSetup.h"
#include "tests/document/DocumentFixtures.h"
#include "tests/support/TestFiles.h"
#include "ui/TForm1.h"
#include "ui/components/Dialogs.h"

using lanxi::testing::Exists;
using lanxi::testing::ReadFile;
using lanxi::testing::TempDir;
using lanxi::testing::WriteFile;
using lanxi::ui::Dialogs;
using lanxi::ui::TForm1;

class DocumentRunTest : public QObject {
    Q_OBJECT

    lanxi::testing::WindowTestSetup setup_;

private slots:
    void init() { setup_.Init(); }
    void cleanup() { setup_.Cleanup(); }

    void walkReadsDocumentsWhenAsked() {
        TempDir tree, out;
        WriteFile(tree / "a.txt", "text@example.com");
        WriteFile(tree / "b.docx",
                  lanxi::testing::Docx(lanxi::testing::WordParagraph({"doc@example.com"})));
        WriteFile(tree / "c.zip", std::string("\x89PNG\r\n\x1A\n\0\0", 10));  // no archive at all
        WriteFile(tree / "d.docx", "PK\x03\x04 torn");
        TForm1 form;
        form.SetSaveDirectory(out.slash());
        form.RadioButton2->setChecked(true);
        form.SpinEdit1->SetText("0");
        QVERIFY(!form.CheckBox1->isChecked());

        Dialogs::NextDirectory(tree.path());
        form.SpeedButton3Click();
        form.WaitUntilIdle();
        QCOMPARE(form.Memo1->toPlainText(),
                 QString::fromStdString(tree / "a.txt") + QStringLiteral("  [1 项]"));

        form.CheckBox1->setChecked(true);
        Dialogs::NextDirectory(tree.path());
        form.SpeedButton3Click();
        form.WaitUntilIdle();
        QStringList lines = form.Memo1->toPlainText().split('\n');
        std::sort(lines.begin(), lines.end());
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines[0], QString::fromStdString(tree / "a.txt") + QStringLiteral("  [1 项]"));
        QCOMPARE(lines[1], QString::fromStdString(tree / "b.docx") + QStringLiteral("  [1 项]"));
        QCOMPARE(lines[2], QString::fromStdString(tree / "c.zip") +
                               QStringLiteral("  [不是文本文件或可识别的文档]  [0 项]"));
        QVERIFY2(lines[3].startsWith(QString::fromStdString(tree / "d.docx") +
                                     QStringLiteral("  [失败：")),
                 qPrintable(lines[3]));
        QCOMPARE(ReadFile(out / "b.txt"), std::string("doc@example.com\r\n"));
        QVERIFY(Exists(out / "c.txt"));  // a note, not a failure: its result is written
        QVERIFY(!Exists(out / "d.txt"));
        QCOMPARE(form.StatusBar1->PanelText(6),
                 QStringLiteral("文件搜索提取保存完毕！共 2 项（1 个文件失败）"));
    }
};

QTEST_MAIN(DocumentRunTest)
#include "DocumentRunTest.moc"
