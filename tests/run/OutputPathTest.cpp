#include <gtest/gtest.h>

#include "run/OutputPath.h"

namespace lanxi {
namespace {

TEST(OutputPath, ReplacesTheLastExtensionOfTheFileName) {
    struct Case {
        const char* saveDir;
        const char* file;
        const char* expected;
    };
    const Case cases[] = {
        {"/out/", "/data/list.txt", "/out/list.txt"},
        {"/out/", "/data/book.xls", "/out/book.txt"},
        {"/out/", "/data/a.b.c.xlsx", "/out/a.b.c.txt"},
        {"/out/", "/in.old/readme", "/out/readme.txt"},
        {"/out/", "/in/.profile", "/out/.txt"},
        {"/out/", "list.txt", "/out/list.txt"},
        {"/out/", "/data/dir/", "/out/.txt"},
        // Nothing is put between: a save directory without "/" is used as it is.
        {"/out", "/data/list.txt", "/outlist.txt"},
        {"", "/data/list.csv", "list.txt"},
        // GBK bytes are carried through untouched.
        {"/out/", "/data/\xC3\xFB\xB5\xA5.txt", "/out/\xC3\xFB\xB5\xA5.txt"},
    };
    for (const Case& c : cases) EXPECT_EQ(OutputPath(c.saveDir, c.file), c.expected) << c.file;
}

}  // namespace
}  // namespace lanxi
