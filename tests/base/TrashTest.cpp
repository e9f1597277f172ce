#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "base/AtomicFile.h"
#include "base/IoError.h"
#include "base/Trash.h"
#include "tests/support/TestFiles.h"

namespace lanxi {
namespace {

using testing::Exists;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

std::string DeletionDateless(std::string info) {
    const std::size_t date = info.find("DeletionDate=");
    if (date != std::string::npos) info.replace(date + 13, 19, "T");
    return info;
}

TEST(Trash, TakesAFileWithItsEscapedPathAndAFreeName) {
    TempDir dir, home;
    const std::string saved = testing::TestDataHome();
    ::setenv("XDG_DATA_HOME", home.path().c_str(), 1);
    WriteFile(dir / "a b%.txt", "first");
    Trash::Put(dir / "a b%.txt");
    WriteFile(dir / "a b%.txt", "second");
    Trash::Put(dir / "a b%.txt");
    ::setenv("XDG_DATA_HOME", saved.c_str(), 1);

    EXPECT_FALSE(Exists(dir / "a b%.txt"));
    EXPECT_EQ(ReadFile(home / "Trash/files/a b%.txt"), "first");
    EXPECT_EQ(ReadFile(home / "Trash/files/a b%.2.txt"), "second");
    EXPECT_EQ(DeletionDateless(ReadFile(home / "Trash/info/a b%.2.txt.trashinfo")),
              "[Trash Info]\nPath=" + dir.path() + "/a%20b%25.txt\nDeletionDate=T\n");
}

TEST(Trash, AFileNoTrashCanTakeStays) {
    TempDir dir, home;
    const std::string saved = testing::TestDataHome();
    ::setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    WriteFile(home / "data", "a file where the folder would be");
    WriteFile(dir / "a.txt", "mine");
    EXPECT_THROW(Trash::Put(dir / "a.txt"), IoError);
    ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    EXPECT_EQ(ReadFile(dir / "a.txt"), "mine");
}

// A file on another file system goes to its volume's trash: the shared
// sticky .Trash/UID when there is one, else .Trash-UID.
TEST(Trash, AFileOnAnotherVolumeGoesToThatVolumesTrash) {
    const std::string volume = "/dev/shm";
    struct stat home {
    }, shm{};
    if (::stat(testing::TestDataHome().c_str(), &home) != 0 || ::stat(volume.c_str(), &shm) != 0 ||
        home.st_dev == shm.st_dev) {
        GTEST_SKIP() << "no second file system at " << volume;
    }
    const std::string uid = std::to_string(::getuid());
    const std::string own = volume + "/.Trash-" + uid;
    const std::string shared = volume + "/.Trash";
    if (Exists(shared)) GTEST_SKIP() << shared << " is someone else's";
    const bool ownExisted = Exists(own);
    char pattern[] = "/dev/shm/lanxi-trash-test-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    const std::string name = dir.substr(volume.size() + 1) + ".txt";
    auto trashed = [&](const std::string& trash) {
        return Exists(trash + "/files/" + name) && Exists(trash + "/info/" + name + ".trashinfo");
    };
    auto clean = [&](const std::string& trash) {
        ::unlink((trash + "/files/" + name).c_str());
        ::unlink((trash + "/info/" + name + ".trashinfo").c_str());
    };

    WriteFile(dir + "/" + name, "x");
    Trash::Put(dir + "/" + name);
    EXPECT_TRUE(trashed(own));
    clean(own);

    ::mkdir(shared.c_str(), 01777);
    ::chmod(shared.c_str(), 01777);
    WriteFile(dir + "/" + name, "x");
    Trash::Put(dir + "/" + name);
    EXPECT_TRUE(trashed(shared + "/" + uid));

    // Not sticky: anyone could swap its folders, so it is not used.
    ::chmod(shared.c_str(), 0777);
    WriteFile(dir + "/" + name, "x");
    Trash::Put(dir + "/" + name);
    EXPECT_TRUE(trashed(own));
    clean(own);

    std::error_code ignored;
    std::filesystem::remove_all(shared, ignored);
    if (!ownExisted) std::filesystem::remove_all(own, ignored);
    std::filesystem::remove_all(dir, ignored);
}

// The settings file is the program's alone: replaced, never trashed or marked.
TEST(Trash, OnlyResultsAreMarkedAndOnlyUnmarkedFilesGoToTheTrash) {
    TempDir dir, home;
    const std::string saved = testing::TestDataHome();
    ::setenv("XDG_DATA_HOME", home.path().c_str(), 1);
    WriteFile(dir / "a.txt", "mine");
    WriteFileAtomically(dir / "a.txt", "one");
    EXPECT_TRUE(CarriesResultMark(dir / "a.txt"));
    WriteFileAtomically(dir / "a.txt", "two");
    WriteFile(dir / "settings.ini", "old");
    WriteFileAtomically(dir / "settings.ini", "new", kResultWriteFailed, ExistingFile::Replace);
    ::setenv("XDG_DATA_HOME", saved.c_str(), 1);

    EXPECT_EQ(ReadFile(dir / "a.txt"), "two");
    EXPECT_EQ(ReadFile(dir / "settings.ini"), "new");
    EXPECT_FALSE(CarriesResultMark(dir / "settings.ini"));
    EXPECT_EQ(testing::ListDir(home / "Trash/files"), "a.txt ");
    EXPECT_EQ(ReadFile(home / "Trash/files/a.txt"), "mine");
}

}  // namespace
}  // namespace lanxi
