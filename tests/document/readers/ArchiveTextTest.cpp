/*
 * Tests ReadArchiveText on archives built with libarchive. Each regular member is handed to a
 * MemberReader at one level deeper than the archive, and the expected text is each member's
 * content followed by a newline, in archive order. Other tests expect whole-archive failures to
 * surface as a DocumentError with a reason naming the archive or member. The last tests expect
 * nested UnpackBudget objects to draw on one shared budget that starts afresh once the outer
 * budget is gone.
 */
#include <gtest/gtest.h>

#include "ArchiveWriter.h"
#include "ReaderFixtures.h"
#include "document/readers/ArchiveText.h"
#include "document/readers/ContainerLimits.h"

namespace lanxi::document {
namespace {

using testing::ArchiveMember;
using testing::FileOf;
using testing::PlainMembers;
using testing::StringSink;
using testing::WriteArchive;

// Combines a directory entry with two files; the expected names leave the directory out.
const std::vector<ArchiveMember> kTwoMembers = {
    {"docs/", "", true}, {"docs/a.txt", "a@example.com"}, {"b.txt", "13800138000"}};

struct ArchiveCase {
    const char* what;
    std::string bytes;
    std::string text;
    std::vector<std::string> names;
};

// Lets gtest label each parameter by its short name instead of printing its bytes.
void PrintTo(const ArchiveCase& c, std::ostream* os) {
    *os << c.what;
}

class ArchiveTextCases : public ::testing::TestWithParam<ArchiveCase> {};

TEST_P(ArchiveTextCases, ReadsEveryRegularMemberInOrder) {
    StringSink sink;
    PlainMembers members;
    // Writes the case's bytes to a file and opens it, since ReadArchiveText takes a descriptor.
    const UniqueFd fd = FileOf(GetParam().bytes);
    ReadArchiveText(fd.get(), sink, members.Reader(), 0);
    EXPECT_EQ(sink.text, GetParam().text);
    std::vector<std::string> names;
    for (const auto& member : members.seen) {
        names.push_back(member.name);
        EXPECT_EQ(member.depth, 1);
    }
    EXPECT_EQ(names, GetParam().names);
}

// Zip, tar and gzipped tar must give the same text and names. A raw gzip stream is expected as one
// member named "data", not a.txt, and an empty tar gives no text and no members.
INSTANTIATE_TEST_SUITE_P(
    Formats, ArchiveTextCases,
    ::testing::Values(
        ArchiveCase{"zip",
                    WriteArchive(archive_write_set_format_zip, nullptr, kTwoMembers),
                    "a@example.com\n13800138000\n",
                    {"docs/a.txt", "b.txt"}},
        ArchiveCase{"tar",
                    WriteArchive(archive_write_set_format_pax_restricted, nullptr, kTwoMembers),
                    "a@example.com\n13800138000\n",
                    {"docs/a.txt", "b.txt"}},
        ArchiveCase{"tar.gz",
                    WriteArchive(archive_write_set_format_gnutar, archive_write_add_filter_gzip,
                                 kTwoMembers),
                    "a@example.com\n13800138000\n",
                    {"docs/a.txt", "b.txt"}},
        ArchiveCase{"gz",
                    WriteArchive(archive_write_set_format_raw, archive_write_add_filter_gzip,
                                 {{"a.txt", "联系 a@example.com"}}),
                    "联系 a@example.com\n",
                    {"data"}},
        ArchiveCase{"empty tar",
                    WriteArchive(archive_write_set_format_pax_restricted, nullptr, {}),
                    "",
                    {}}));

// Returns the DocumentError message, or "read" when the whole archive was read without one.
std::string ReasonOf(const std::string& bytes, const MemberReader& members, int depth = 0) {
    StringSink sink;
    const UniqueFd fd = FileOf(bytes);
    try {
        ReadArchiveText(fd.get(), sink, members, depth);
    } catch (const DocumentError& error) {
        return error.what();
    }
    return "read";
}

TEST(ArchiveText, FailsWholeWithAReason) {
    PlainMembers plain;
    const std::string zip = WriteArchive(archive_write_set_format_zip, nullptr, kTwoMembers);
    // Plain text and a gzip header followed by garbage both give the damaged-or-unsupported
    // reason. Depth 5 exceeds the stated limit of 4 levels, and an encrypted member is named in
    // the reason.
    EXPECT_EQ(ReasonOf("not an archive at all, just text", plain.Reader()),
              "压缩包已损坏或格式不受支持");
    EXPECT_EQ(ReasonOf("\x1F\x8B\x08\x00garbage", plain.Reader()), "压缩包已损坏或格式不受支持");
    EXPECT_NE(ReasonOf(zip.substr(0, zip.size() / 2), plain.Reader()), "read");
    EXPECT_EQ(ReasonOf(zip, plain.Reader(), 5), "压缩包或邮件嵌套超过 4 层");
    EXPECT_EQ(ReasonOf(WriteArchive(archive_write_set_format_zip, nullptr,
                                    {{"secret.txt", "a@example.com"}}, "pw"),
                       plain.Reader()),
              "压缩包内的“secret.txt”设有密码");
    // The reader fails on every member, yet the reason names only docs/a.txt, the first regular
    // member. This shows that reading stops at the first failure and that the member's name is
    // prefixed to its own reason.
    const MemberReader failing = [](int, const std::string&, int, TextSink&) {
        throw DocumentError("PDF 设有打开密码");
    };
    EXPECT_EQ(ReasonOf(zip, failing), "压缩包内的“docs/a.txt”：PDF 设有打开密码");
}

// A bomb nests archives so that each level alone stays within bounds: the
// levels must draw on one budget, not one each.
TEST(UnpackBudget, IsSharedByTheContainersOfOneNest) {
    // While outer is alive, inner sees its count. kMaxUnpackedBytes - 10 bytes are already used,
    // so 11 more go one byte past the limit and throw.
    UnpackBudget outer;
    outer.CountBytes(kMaxUnpackedBytes - 10);
    {
        UnpackBudget inner;
        EXPECT_THROW(inner.CountBytes(11), DocumentError);
    }
}

TEST(UnpackBudget, StartsAfreshForTheNextFile) {
    {
        UnpackBudget first;
        // Spending exactly kMaxUnpackedBytes does not throw. Once first is gone, a new budget
        // starts from zero bytes and zero members.
        first.CountBytes(kMaxUnpackedBytes);
    }
    UnpackBudget second;
    EXPECT_NO_THROW(second.CountBytes(1));
    EXPECT_NO_THROW(second.CountMember());
}

}  // namespace
}  // namespace lanxi::document
