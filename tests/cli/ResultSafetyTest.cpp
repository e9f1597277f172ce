// What a result or a merged list may do to the files already there, with the
// real `lanxi`: every file of the folder, the desktop's trash included, is
// snapshotted before and after, and only the files a case names may differ.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <map>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "LanxiProcess.h"
#include "tests/support/TestFiles.h"

namespace lanxi {
namespace {

using namespace std::chrono_literals;
using testing::Outcome;
using testing::ProcessOptions;
using testing::ReadFile;
using testing::RunLanxi;
using testing::TempDir;
using testing::WriteFile;

// A hanging run is killed after 20 seconds and reported with status Outcome::kHung, so the case
// fails instead of blocking the suite; every other option keeps its default.
constexpr ProcessOptions kMustNotHang{20s};
// Marks an entry of `changed` as a file the run must remove. It is found by comparing the string's
// text, so it must not be the real contents of any file.
constexpr const char* kGone = "(gone)";

// The trash of the case's own home, inside its folder, so that the trash is
// snapshotted with everything else.
class CaseHome {
public:
    // Points XDG_DATA_HOME at DIR/home before any run. The child forked by RunLanxi inherits the
    // environment, so its trash ends up as home/Trash inside the case folder. The destructor puts
    // the saved value back, so the object must outlive every run of the case.
    explicit CaseHome(const TempDir& dir) : saved_(testing::TestDataHome()) {
        ::setenv("XDG_DATA_HOME", (dir / "home").c_str(), 1);
    }
    ~CaseHome() { ::setenv("XDG_DATA_HOME", saved_.c_str(), 1); }

private:
    // The data home that was in force before the case, restored on destruction.
    std::string saved_;
};

// Paths relative to `dir`; a trash's deletion dates read "T".
std::map<std::string, std::string> Files(const TempDir& dir) {
    // The deletion time differs from run to run. Rewriting it the same way in both snapshots lets
    // a trash info file be compared byte for byte.
    static const std::regex date("DeletionDate=[0-9T:-]+");
    std::map<std::string, std::string> files;
    // Snapshot gives absolute paths. Cutting the folder and its slash turns "DIR/out/名单.txt" into
    // "out/名单.txt", which are the keys `changed` uses. Folders come through as "folder" and links
    // as "link to ...".
    for (auto& [path, bytes] : testing::Snapshot(dir.path())) {
        files[path.substr(dir.path().size() + 1)] =
            std::regex_replace(bytes, date, "DeletionDate=T");
    }
    return files;
}

// Parents must be listed before their children, as in {"home", "home/Trash"}. A name that already
// exists stays as it is.
void Mkdirs(const TempDir& dir, const std::vector<std::string>& names) {
    for (const std::string& name : names) ::mkdir((dir / name).c_str(), 0755);
}

// The inputs every case has: two lists of one name in two folders, the save
// folder, and a list to merge.
void WriteInputs(const TempDir& dir) {
    // Both 名单.txt inputs give the same result name, and each case starts from this layout.
    Mkdirs(dir, {"北京", "上海", "out"});
    WriteFile(dir / "北京/名单.txt", "zhang@example.com");
    WriteFile(dir / "上海/名单.txt", "li@example.com");
    // Sorted, the merge of this list gives "x\r\ny\r\n" and a count of 2, as the merge cases
    // expect.
    WriteFile(dir / "list.txt", "y\r\nx\r\n");
}

// One run of lanxi and its exact expected exit status, standard output and standard error.
struct SafetyCase {
    const char* name;
    std::function<void(const TempDir&)> setup;
    std::vector<std::string> args;
    int status;
    std::string out;
    std::string err;
    // Relative path: its bytes afterwards (kGone: removed; "@DIR@" stands for
    // the case's folder). Every other file stays as it was.
    std::map<std::string, std::string> changed;
    // Lets gtest print a failing case by its name rather than by its raw bytes.
    friend void PrintTo(const SafetyCase& c, std::ostream* os) { *os << c.name; }
};

class ResultSafety : public ::testing::TestWithParam<SafetyCase> {};

// The snapshot is taken after setup, so whatever setup creates, including an earlier run's
// results, counts as already there.
TEST_P(ResultSafety, OnlyTheNamedFilesChange) {
    const SafetyCase& c = GetParam();
    TempDir dir;
    CaseHome home(dir);
    WriteInputs(dir);
    if (c.setup) c.setup(dir);
    const std::map<std::string, std::string> before = Files(dir);

    // Runs in the case folder, so the relative paths in `args` resolve inside it.
    const Outcome r = RunLanxi(c.args, dir.path(), kMustNotHang);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);

    std::map<std::string, std::string> expected = before;
    // Bound by copy so the @DIR@ substitution edits this local string and never the shared case.
    for (auto [path, bytes] : c.changed) {
        if (bytes == kGone) {
            expected.erase(path);
            continue;
        }
        // Replaces every @DIR@ with the absolute folder path. The 5 is the length of "@DIR@". For
        // example, kInfo's "Path=@DIR@/" becomes "Path=" followed by the folder and a slash.
        for (std::size_t at; (at = bytes.find("@DIR@")) != std::string::npos;) {
            bytes.replace(at, 5, dir.path());
        }
        expected[path] = bytes;
        // The folders a trash is made of.
        for (std::size_t slash = path.find('/'); slash != std::string::npos;
             slash = path.find('/', slash + 1)) {
            // For "home/Trash/files/名单.txt" this adds "home", "home/Trash" and "home/Trash/files".
            // try_emplace keeps an entry that is already there, such as the existing "out" folder.
            expected.try_emplace(path.substr(0, slash), "folder");
        }
    }
    // An extra, missing or altered entry fails the case, including a temporary file left behind.
    EXPECT_EQ(Files(dir), expected);
}

// The message on standard error that comes before the new name a result takes when an earlier file
// of the same run already has its name.
const std::string kRenamed = "本次已有同名结果，结果另存为：";
// Path holds the trashed file's absolute place. The test fills in @DIR@ because the folder differs
// on every run.
const std::string kInfo = "[Trash Info]\nPath=@DIR@/";
// The name is percent-escaped in Path, while the copy under Trash/files keeps its plain name.
const std::string kEscapedName = "%E5%90%8D%E5%8D%95.txt";  // 名单.txt

INSTANTIATE_TEST_SUITE_P(
    Outputs, ResultSafety,
    ::testing::Values(
        SafetyCase{"SameNameTwiceOneAtATime",
                   nullptr,
                   {"email", "-j", "1", "--out", "out", "北京/名单.txt", "上海/名单.txt"},
                   0,
                   "文件搜索提取保存完毕！\n",
                   "lanxi: 上海/名单.txt: " + kRenamed + "名单 (2).txt\n",
                   {{"out/名单.txt", "zhang@example.com\r\n"},
                    {"out/名单 (2).txt", "li@example.com\r\n"}}},
        SafetyCase{
            "SameNameThriceInParallel",
            [](const TempDir& dir) {
                // The .csv input still gets a .txt result name, so it collides with the other two
                // and becomes (3). The messages come in input order even with two workers.
                Mkdirs(dir, {"广州"});
                WriteFile(dir / "广州/名单.csv", "wang@example.com");
            },
            {"email", "-j", "2", "--out", "out", "北京/名单.txt", "上海/名单.txt", "广州/名单.csv"},
            0,
            "文件搜索提取保存完毕！\n",
            "lanxi: 上海/名单.txt: " + kRenamed + "名单 (2).txt\n" +
                "lanxi: 广州/名单.csv: " + kRenamed + "名单 (3).txt\n",
            {{"out/名单.txt", "zhang@example.com\r\n"},
             {"out/名单 (2).txt", "li@example.com\r\n"},
             {"out/名单 (3).txt", "wang@example.com\r\n"}}},
        // A name is given even to a file that fails: names do not shift with failures.
        SafetyCase{"AFailedFileKeepsItsName",
                   [](const TempDir& dir) {
                       // A folder named 名单.txt is an input that cannot be opened. It still claims
                       // the first result name, so 北京's result is "名单 (2).txt" and out/名单.txt
                       // never appears.
                       Mkdirs(dir, {"杭州", "杭州/名单.txt"});
                   },
                   {"email", "-j", "1", "--out", "out", "杭州/名单.txt", "北京/名单.txt"},
                   1,
                   "文件搜索提取保存完毕！（1 个文件失败）\n",
                   "lanxi: 杭州/名单.txt: 无法打开文件：是目录，不是文件\n"
                   "lanxi: 北京/名单.txt: " +
                       kRenamed + "名单 (2).txt\n",
                   {{"out/名单 (2).txt", "zhang@example.com\r\n"}}},
        SafetyCase{"TheUsersFileGoesToTheTrash",
                   [](const TempDir& dir) { WriteFile(dir / "out/名单.txt", "my notes"); },
                   {"email", "--out", "out", "北京/名单.txt"},
                   0,
                   "文件搜索提取保存完毕！\n",
                   "lanxi: 北京/名单.txt: 原有文件已移到回收站\n",
                   {{"out/名单.txt", "zhang@example.com\r\n"},
                    {"home/Trash/files/名单.txt", "my notes"},
                    {"home/Trash/info/名单.txt.trashinfo",
                     kInfo + "out/" + kEscapedName + "\nDeletionDate=T\n"}}},
        SafetyCase{"ASecondTrashedFileGetsItsOwnName",
                   [](const TempDir& dir) {
                       // Both trash folders already hold a 名单.txt entry. The user's file must go
                       // in under a new name with a matching info file, and the older entries stay
                       // as they were.
                       WriteFile(dir / "out/名单.txt", "my notes");
                       Mkdirs(dir, {"home", "home/Trash", "home/Trash/files", "home/Trash/info"});
                       WriteFile(dir / "home/Trash/files/名单.txt", "older");
                       WriteFile(dir / "home/Trash/info/名单.txt.trashinfo", "older info");
                   },
                   {"email", "--out", "out", "北京/名单.txt"},
                   0,
                   "文件搜索提取保存完毕！\n",
                   "lanxi: 北京/名单.txt: 原有文件已移到回收站\n",
                   {{"out/名单.txt", "zhang@example.com\r\n"},
                    {"home/Trash/files/名单.2.txt", "my notes"},
                    {"home/Trash/info/名单.2.txt.trashinfo",
                     kInfo + "out/" + kEscapedName + "\nDeletionDate=T\n"}}},
        SafetyCase{
            "AnEarlierResultIsReplaced",
            [](const TempDir& dir) {
                // This earlier result is part of the snapshot taken before the run. Unlike the
                // user's file in TheUsersFileGoesToTheTrash, it is overwritten with no trash entry
                // and no message.
                RunLanxi({"email", "--out", "out", "上海/名单.txt"}, dir.path(), kMustNotHang);
            },
            {"email", "--out", "out", "北京/名单.txt"},
            0,
            "文件搜索提取保存完毕！\n",
            "",
            {{"out/名单.txt", "zhang@example.com\r\n"}}},
        SafetyCase{"ATrashThatCannotTakeItLeavesTheFile",
                   [](const TempDir& dir) {
                       // home/Trash is a regular file, so no trash can be made there. 北京's result
                       // is counted as a failure and the user's notes stay in place, while 上海
                       // still saves under "名单 (2).txt".
                       WriteFile(dir / "out/名单.txt", "my notes");
                       Mkdirs(dir, {"home"});
                       WriteFile(dir / "home/Trash", "not a folder");
                   },
                   {"email", "--out", "out", "北京/名单.txt", "上海/名单.txt"},
                   1,
                   "文件搜索提取保存完毕！（1 个文件失败）\n",
                   "lanxi: 上海/名单.txt: " + kRenamed + "名单 (2).txt\n" +
                       "lanxi: 北京/名单.txt: "
                       "无法保存结果文件：原有文件无法移到回收站：路径中的某一级不是目录\n",
                   {{"out/名单 (2).txt", "li@example.com\r\n"}}},
        SafetyCase{
            "AResultThroughALinkToADevice",
            [](const TempDir& dir) { ::symlink("/dev/null", (dir / "out/名单.txt").c_str()); },
            {"email", "--out", "out", "北京/名单.txt"},
            0,
            "文件搜索提取保存完毕！\n",
            "",
            {}},
        SafetyCase{"MergeIntoDevNull",
                   nullptr,
                   {"merge", "--output", "/dev/null", "list.txt"},
                   0,
                   "文件合并整理完毕！共计：2\n",
                   "",
                   {}},
        SafetyCase{"MergeThroughALinkToADevice",
                   [](const TempDir& dir) { ::symlink("/dev/null", (dir / "dev").c_str()); },
                   {"merge", "--output", "dev", "list.txt"},
                   0,
                   "文件合并整理完毕！共计：2\n",
                   "",
                   {}},
        SafetyCase{"MergeThroughAChainOfRelativeLinks",
                   [](const TempDir& dir) {
                       // Each relative link resolves against its own folder: l1 leads to l2, then
                       // to sub/l3, then to ../real.txt, which is DIR/real.txt. Only real.txt is
                       // created, and the three links stay as they are.
                       Mkdirs(dir, {"sub"});
                       ::symlink("l2", (dir / "l1").c_str());
                       ::symlink("sub/l3", (dir / "l2").c_str());
                       ::symlink("../real.txt", (dir / "sub/l3").c_str());
                   },
                   {"merge", "--output", "l1", "list.txt"},
                   0,
                   "文件合并整理完毕！共计：2\n",
                   "",
                   {{"real.txt", "x\r\ny\r\n"}}},
        SafetyCase{"MergeOverTheUsersFileThroughLinks",
                   [](const TempDir& dir) {
                       // The file trashed is the final target real.txt, and its info Path names
                       // it. The message on standard error names l1, the name as it was given.
                       Mkdirs(dir, {"sub"});
                       ::symlink("sub/l2", (dir / "l1").c_str());
                       ::symlink("../real.txt", (dir / "sub/l2").c_str());
                       WriteFile(dir / "real.txt", "mine");
                   },
                   {"merge", "--output", "l1", "list.txt"},
                   0,
                   "文件合并整理完毕！共计：2\n",
                   "lanxi: l1: 原有文件已移到回收站\n",
                   {{"real.txt", "x\r\ny\r\n"},
                    {"home/Trash/files/real.txt", "mine"},
                    {"home/Trash/info/real.txt.trashinfo", kInfo + "real.txt\nDeletionDate=T\n"}}},
        SafetyCase{"MergeIntoASocketFails",
                   [](const TempDir& dir) { testing::MakeSocket(dir / "sock"); },
                   {"merge", "--output", "sock", "list.txt"},
                   1,
                   "",
                   "lanxi: sock: 无法保存结果文件：是套接字，无法写入\n",
                   {}}),
    [](const ::testing::TestParamInfo<SafetyCase>& param) {
        // gtest uses the case name as the test name, so it may only hold letters, digits and
        // underscores.
        return std::string(param.param.name);
    });

// A FIFO is written through, as `sort -o` does: its reader gets the merge.
TEST(ResultSafety, MergeIntoAFifoReachesItsReader) {
    TempDir dir;
    WriteFile(dir / "list.txt", "y\r\nx\r\n");
    // Nothing can be written to a FIFO until a reader opens it, so the reader runs on its own
    // thread.
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
    std::string read;
    // ReadFile blocks in open until lanxi opens the FIFO for writing, and it returns at end of
    // file once lanxi closes it.
    std::thread reader([&] { read = ReadFile(dir / "fifo"); });
    const Outcome r = RunLanxi({"merge", "--output", "fifo", "list.txt"}, dir.path(), kMustNotHang);
    reader.join();
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read, "x\r\ny\r\n");
    struct stat st {};
    // lstat checks the FIFO entry itself, so replacing it with a regular file would fail the case.
    ASSERT_EQ(::lstat((dir / "fifo").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// The save folder removed while a run waits for its standard input (a FIFO
// that the test feeds once the folder is gone): the run stops with one
// message naming the folder, and the summary counts the files left. The
// pause puts each result in place before the next file.
TEST(ResultSafety, ASaveFolderRemovedDuringARunStopsIt) {
    TempDir dir;
    ::mkdir((dir / "out").c_str(), 0755);
    WriteFile(dir / "a.txt", "a@example.com");
    for (const char* name : {"c.txt", "d.txt", "e.txt"}) WriteFile(dir / name, "c@example.com");
    // The child's open of this FIFO for standard input blocks until the test opens it for writing,
    // and the test's open waits in the same way.
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
    ProcessOptions options = kMustNotHang;
    options.input = dir / "fifo";
    Outcome r;
    std::thread run([&] {
        r = RunLanxi(
            {"email", "--interval", "1", "--out", "out", "a.txt", "-", "c.txt", "d.txt", "e.txt"},
            dir.path(), options);
    });
    // Holding the write end open keeps lanxi waiting on "-" until the test closes it.
    const int fd = ::open((dir / "fifo").c_str(), O_WRONLY);  // once the child reads it
    // out/a.txt existing means the first file is done, so the folder is removed between a.txt and
    // "-".
    for (auto until = std::chrono::steady_clock::now() + 20s;
         !testing::Exists(dir / "out/a.txt") && std::chrono::steady_clock::now() < until;) {
        std::this_thread::sleep_for(5ms);
    }
    // lanxi is still blocked reading the FIFO at this point, so the folder disappears during the
    // run.
    std::filesystem::remove_all(dir / "out");
    const std::string piped = "b@example.com";
    // Closing right after gives end of file, so "-" completes and lanxi then finds out/ gone.
    EXPECT_EQ(::write(fd, piped.data(), piped.size()), static_cast<ssize_t>(piped.size()));
    ::close(fd);
    run.join();
    EXPECT_EQ(r.status, 1);
    // Four files are left unprocessed: "-", c.txt, d.txt and e.txt. Only a.txt was saved.
    EXPECT_EQ(r.out, "文件搜索提取已停止！（4 个文件未处理）\n");
    EXPECT_EQ(r.err, "lanxi: 存盘文件目录 out/ 已不存在，处理已停止\n");
    // lanxi does not make the removed folder again.
    EXPECT_FALSE(testing::Exists(dir / "out"));
}

TEST(ResultSafety, AnUnwritableSaveFolderIsRefusedAtOnce) {
    // Permission bits do not stop root, so the refusal could not happen.
    if (::geteuid() == 0) GTEST_SKIP() << "root writes any folder";
    TempDir dir;
    ::mkdir((dir / "out").c_str(), 0555);
    WriteFile(dir / "a.txt", "a@example.com");
    const Outcome r = RunLanxi({"email", "--out", "out", "a.txt"}, dir.path(), kMustNotHang);
    // Status 2 with nothing on standard output: the run is refused before any file is read.
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "lanxi: out: 存盘文件目录无法写入，请重新选择\n");
}

}  // namespace
}  // namespace lanxi
