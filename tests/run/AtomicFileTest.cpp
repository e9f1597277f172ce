#include <gtest/gtest.h>
#include <sys/stat.h>

#include "TestFiles.h"
#include "extract/IoError.h"
#include "run/AtomicFile.h"

namespace lanxi {
namespace {

using testing::ListDir;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

TEST(AtomicFile, CreatesAndReplacesKeepingPermissions) {
    TempDir dir;
    WriteFileAtomically(dir / "a.txt", "one\r\n");
    EXPECT_EQ(ReadFile(dir / "a.txt"), "one\r\n");

    ::chmod((dir / "a.txt").c_str(), 0640);
    WriteFileAtomically(dir / "a.txt", "");
    EXPECT_EQ(ReadFile(dir / "a.txt"), "");
    struct stat st {};
    ::stat((dir / "a.txt").c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(ListDir(dir.path()), "a.txt ");
}

TEST(AtomicFile, WritesThroughASymbolicLink) {
    TempDir dir;
    WriteFile(dir / "real.txt", "old");
    ASSERT_EQ(::symlink("real.txt", (dir / "link.txt").c_str()), 0);
    WriteFileAtomically(dir / "link.txt", "new");
    EXPECT_EQ(ReadFile(dir / "real.txt"), "new");
    struct stat st {};
    ::lstat((dir / "link.txt").c_str(), &st);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
}

TEST(AtomicFile, FailuresLeaveEverythingAsItWas) {
    TempDir dir;
    WriteFile(dir / "ro.txt", "keep");
    ::chmod((dir / "ro.txt").c_str(), 0444);
    EXPECT_THROW(WriteFileAtomically(dir / "ro.txt", "new"), IoError);
    EXPECT_EQ(ReadFile(dir / "ro.txt"), "keep");

    ::mkdir((dir / "d.txt").c_str(), 0755);
    EXPECT_THROW(WriteFileAtomically(dir / "d.txt", "new"), IoError);

    EXPECT_THROW(WriteFileAtomically(dir / "gone/x.txt", "new"), IoError);
    EXPECT_EQ(ListDir(dir.path()), "d.txt ro.txt ");
}

TEST(AtomicFile, DirectoryExists) {
    TempDir dir;
    WriteFile(dir / "f", "");
    EXPECT_TRUE(DirectoryExists(dir.path()));
    EXPECT_TRUE(DirectoryExists(dir.slash()));
    EXPECT_FALSE(DirectoryExists(dir / "f"));
    EXPECT_FALSE(DirectoryExists(dir / "none"));
    EXPECT_FALSE(DirectoryExists(""));
}

}  // namespace
}  // namespace lanxi
