// The main window in Excel mode over real workbooks: one written by
// libxlsxwriter and one damaged, on the offscreen platform with scripted
// dialogs.
#include <xlsxwriter.h>

#include <QGuiApplication>
#include <QtTest>
#include <filesystem>
#include <utility>
#include <vector>

#include "WindowTestSetup.h"
#include "tests/support/TestFiles.h"
#include "ui/TForm1.h"
#include "ui/components/Dialogs.h"

using lanxi::testing::Exists;
using lanxi::testing::ReadFile;
using lanxi::testing::TempDir;
using lanxi::testing::WriteFile;
using lanxi::ui::Dialogs;
using lanxi::ui::TForm1;

namespace {

void WriteBook(const std::string& path) {
    lxw_workbook* book = workbook_new(path.c_str());
    lxw_worksheet* sheet = workbook_add_worksheet(book, "名单");
    worksheet_write_string(sheet, 0, 0, "名称", nullptr);
    worksheet_write_string(sheet, 0, 1, "mail", nullptr);
    worksheet_write_string(sheet, 1, 0, "alpha", nullptr);
    worksheet_write_string(sheet, 1, 1, "a@example.com", nullptr);
    worksheet_write_string(sheet, 2, 0, "beta", nullptr);
    worksheet_write_number(sheet, 2, 1, 42, nullptr);
    lxw_worksheet* other = workbook_add_worksheet(book, "other");
    worksheet_write_string(other, 0, 0, "not exported", nullptr);
    if (workbook_close(book) != LXW_NO_ERROR) throw std::runtime_error("cannot write " + path);
}

}  // namespace

class ExcelRunTest : public QObject {
    Q_OBJECT

    lanxi::testing::WindowTestSetup setup_;

private slots:
    void init() { setup_.Init(); }
    void cleanup() { setup_.Cleanup(); }

    // The damaged file comes first: its failure must neither stop the run
    // nor leave anything in the next file's text.
    void workbookAndDamagedFile() {
        TempDir in, out;
        const std::string damaged = in / "broken.xlsx";
        const std::string book = in / "book.xlsx";
        WriteFile(damaged, std::string("PK\x03\x04") + " not really a workbook");
        WriteBook(book);

        TForm1 form;
        form.SetSaveDirectory(out.slash());
        QVERIFY(form.RadioButton1->isChecked());  // Excel mode is the default
        form.SpinEdit1->SetText("0");
        form.RunPickedFiles({damaged, book});
        form.WaitUntilIdle();

        QCOMPARE(ReadFile(out / "book.txt"),
                 std::string("\xC3\xFB\xB3\xC6\tmail\r\nalpha\ta@example.com\r\nbeta\t42\r\n"));
        QVERIFY(!Exists(out / "broken.txt"));  // nothing written for the damaged file

        const QStringList lines = form.Memo1->toPlainText().split('\n');
        QCOMPARE(lines.size(), 2);
        const QString mark = QString::fromStdString(damaged) + QStringLiteral("  [失败：");
        QVERIFY2(lines[0].startsWith(mark) && lines[0].endsWith(u']') &&
                     lines[0].size() > mark.size() + 1,
                 qPrintable(lines[0]));
        QCOMPARE(lines[1], QString::fromStdString(book) + QStringLiteral("  [3 项]"));

        QCOMPARE(form.StatusBar1->PanelText(6),
                 QStringLiteral("文件搜索提取保存完毕！共 3 项（1 个文件失败）"));
        QCOMPARE(form.StatusBar1->PanelText(5), QString());
        QCOMPARE(form.StatusBar1->PanelText(3), QStringLiteral("2"));
        QCOMPARE(form.ProgressBar1->value(), 0);
        QVERIFY(QGuiApplication::overrideCursor() == nullptr);
        QVERIFY(Dialogs::TakeShownTexts().isEmpty());  // a damaged file shows no box
        QVERIFY(form.SpeedButton2->isEnabled());
    }
};

QTEST_MAIN(ExcelRunTest)
#include "ExcelRunTest.moc"
