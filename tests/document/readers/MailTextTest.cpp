#include <gtest/gtest.h>

#include "ReaderFixtures.h"
#include "document/readers/MailText.h"

namespace lanxi::document {
namespace {

using testing::FileOf;
using testing::PlainMembers;
using testing::StringSink;

// Encoded words in UTF-8 and GBK, a base64 text part, a quoted-printable
// GBK web page, a document attached in base64, a picture that is skipped.
const std::string kMessage =
    "From: =?UTF-8?B?5byg5LiJ?= <zhang@example.com>\r\n"
    "To: li@example.com, Team: a@example.org, b@example.org;\r\n"
    "Cc: \"Wang\" <wang@example.net>\r\n"
    "Bcc: hidden@example.com\r\n"
    "Reply-To: reply@example.com\r\n"
    "Sender: sender@example.com\r\n"
    "Subject: =?GBK?B?sai827Wl?=\r\n"
    "MIME-Version: 1.0\r\n"
    "Content-Type: multipart/mixed; boundary=\"outer\"\r\n"
    "\r\n"
    "preamble is not text\r\n"
    "--outer\r\n"
    "Content-Type: multipart/alternative; boundary=\"inner\"\r\n"
    "\r\n"
    "--inner\r\n"
    "Content-Type: text/plain; charset=utf-8\r\n"
    "Content-Transfer-Encoding: base64\r\n"
    "\r\n"
    "6IGU57O7IDEzODAwMTM4MDAwCg==\r\n"
    "--inner\r\n"
    "Content-Type: text/html; charset=gbk\r\n"
    "Content-Transfer-Encoding: quoted-printable\r\n"
    "\r\n"
    "<p>=B5=E7=BB=B0=A3=BA13900139000</p><a href=3D\"mailto:zhao@example.com\">=D5=\r\n"
    "=D4</a>\r\n"
    "--inner--\r\n"
    "--outer\r\n"
    "Content-Type: application/octet-stream; name=\"notes.txt\"\r\n"
    "Content-Disposition: attachment; filename=\"notes.txt\"\r\n"
    "Content-Transfer-Encoding: base64\r\n"
    "\r\n"
    "d2FuZ0BleGFtcGxlLmNvbQ==\r\n"
    "--outer\r\n"
    "Content-Type: image/png; name=\"logo.png\"\r\n"
    "Content-Transfer-Encoding: base64\r\n"
    "\r\n"
    "iVBORw0KGgo=\r\n"
    "--outer--\r\n";

const std::string kMessageText =
    "张三 <zhang@example.com>\n"
    "<sender@example.com>\n"
    "<reply@example.com>\n"
    "<li@example.com>\n"
    "<a@example.org>\n"
    "<b@example.org>\n"
    "Wang <wang@example.net>\n"
    "<hidden@example.com>\n"
    "报价单\n"
    "联系 13800138000\n"
    "电话：13900139000\n"
    "zhao@example.com\n"
    "赵\n"
    "wang@example.com\n";

std::string TextOf(const std::string& mail, PlainMembers& members, int depth = 0) {
    StringSink sink;
    const UniqueFd fd = FileOf(mail);
    ReadMailText(fd.get(), sink, members.Reader(), depth);
    return sink.text;
}

std::string ReasonOf(const std::string& mail, const MemberReader& members) {
    StringSink sink;
    const UniqueFd fd = FileOf(mail);
    try {
        ReadMailText(fd.get(), sink, members, 0);
    } catch (const DocumentError& error) {
        return error.what();
    }
    return "read";
}

TEST(MailText, ReadsHeadersTextPartsAndAttachments) {
    PlainMembers members;
    EXPECT_EQ(TextOf(kMessage, members, 2), kMessageText);
    ASSERT_EQ(members.seen.size(), 1u);
    EXPECT_EQ(members.seen[0].name, "notes.txt");
    EXPECT_EQ(members.seen[0].depth, 3);
}

TEST(MailText, ReadsEveryMessageOfAMailbox) {
    const std::string mbox =
        "From someone Mon Jan  1 00:00:00 2024\n"
        "From: a@example.com\nSubject: one\n\nbody one 13800138000\n\n"
        "From other Mon Jan  1 00:00:00 2024\n"
        "From: b@example.com\nSubject: two\nContent-Type: text/plain; charset=gbk\n\n"
        "\xC1\xAA\xCF\xB5\n";
    PlainMembers members;
    EXPECT_EQ(TextOf(mbox, members),
              "<a@example.com>\none\nbody one 13800138000\n<b@example.com>\ntwo\n联系\n");
}

TEST(MailText, FailsWholeWithAReason) {
    PlainMembers plain;
    // Multiparts a thousand deep.
    std::string deep = "From: a@example.com\nContent-Type: multipart/mixed; boundary=b0\n\n";
    for (int i = 1; i <= 1000; ++i) {
        deep += "--b" + std::to_string(i - 1) + "\nContent-Type: multipart/mixed; boundary=b" +
                std::to_string(i) + "\n\n";
    }
    EXPECT_EQ(ReasonOf(deep, plain.Reader()), "邮件的层次超过 64 层");
    const MemberReader failing = [](int, const std::string&, int, TextSink&) {
        throw DocumentError("PDF 设有打开密码");
    };
    EXPECT_EQ(ReasonOf(kMessage, failing), "邮件附件“notes.txt”：PDF 设有打开密码");
    PlainMembers tooDeep;
    EXPECT_THROW(TextOf(kMessage, tooDeep, 5), DocumentError);
}

}  // namespace
}  // namespace lanxi::document
