#include <gtest/gtest.h>

#include "run/FileSelection.h"

namespace lanxi {
namespace {

TEST(FileSelection, SubstringOfTheWholePathWithoutCase) {
    struct Case {
        const char* path;
        bool excel;
        bool text;  // Email and Mobile
    };
    const Case cases[] = {
        {"/d/Book1.XLSX", true, false},
        {"/d/old.xls", true, false},
        {"/d/report.xlsm", true, false},
        {"/d/a.xls.bak", true, false},
        {"/d/x.xls/data.csv", true, false},
        {"/d/sheet.xl", false, false},
        {"/d/data.csv", false, false},
        {"/d/LIST.TXT", false, true},
        {"/d/a.txt.bak", false, true},
        {"/d/mail.txt/readme", false, true},
        {"/d/\xC3\xFB\xB5\xA5.TxT", false, true},  // a GBK name
        {"/d/xls.txt", false, true},               // no "." before xls
        {"/d/a.tx", false, false},
        {".txt", false, true},
        {"", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SelectsFile(ScanMode::Excel, c.path), c.excel) << c.path;
        EXPECT_EQ(SelectsFile(ScanMode::Email, c.path), c.text) << c.path;
        EXPECT_EQ(SelectsFile(ScanMode::Mobile, c.path), c.text) << c.path;
    }
}

}  // namespace
}  // namespace lanxi
