#include <gtest/gtest.h>

#include "ReaderFixtures.h"
#include "document/readers/HtmlText.h"

namespace lanxi::document {
namespace {

using testing::FileOf;
using testing::StringSink;

std::string TextOf(std::string_view html, std::string_view charset = {}) {
    StringSink sink;
    const UniqueFd fd = FileOf(html);
    ReadHtmlText(fd.get(), sink, charset);
    return sink.text;
}

struct HtmlCase {
    const char* what;
    std::string html;
    std::string text;
};

void PrintTo(const HtmlCase& c, std::ostream* os) {
    *os << c.what;
}

class HtmlTextCases : public ::testing::TestWithParam<HtmlCase> {};

TEST_P(HtmlTextCases, GivesTheVisibleText) {
    EXPECT_EQ(TextOf(GetParam().html), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, HtmlTextCases,
    ::testing::Values(
        HtmlCase{
            "blocks and breaks end lines, inline tags do not",
            "<html><body><p>联系<b>张三</b></p><div>a<br>b</div><table><tr><td>x</td><td>y</td>"
            "</tr></table></body></html>",
            "联系张三\na\nb\nx\ny\n"},
        HtmlCase{"entities by name and number, with and without ';'",
                 "<p>zhang&commat;example&period;com &#64; &#x40; &lt;a&gt; &amp &quot;q&quot; "
                 "a&nbsp;b &unknown; &#0; &</p>",
                 "zhang@example.com @ @ <a> & \"q\" a b &unknown; \xEF\xBF\xBD &\n"},
        HtmlCase{"script, style and comments are dropped",
                 "a<script>var s = '</p>x@y.com';</script >b<style>p{}</style>c<!-- d@e.com -->e"
                 "<!doctype html><?xml x?>f",
                 "abcef\n"},
        HtmlCase{
            "mailto addresses: percent-decoded, query dropped, one a line",
            "<a href=\"mailto:li%40example.com?subject=hi\">写信</a><a HREF='MAILTO:a@x.cn,b@y.cn'>"
            "</a><a href=mailto:&#119;u&#64;z.cn>w</a><a href=\"http://x/\">h</a>",
            "li@example.com\n写信\na@x.cn\nb@y.cn\nwu@z.cn\nwh\n"},
        HtmlCase{"a stray '<' is text; unclosed tags and comments end quietly",
                 "1 < 2 <3 <a href=", "1 < 2 <3 \n"},
        HtmlCase{"an unclosed comment swallows the rest", "x<!-- never closed y@z.com", "x\n"}));

TEST(HtmlText, HonoursTheDeclaredCharset) {
    // "联系" in GBK, declared three ways; then a mail part's charset beats the page.
    const std::string gbk = "\xC1\xAA\xCF\xB5";
    EXPECT_EQ(TextOf("<meta charset=\"gb2312\"><p>" + gbk + "</p>"), "联系\n");
    EXPECT_EQ(TextOf("<META http-equiv=Content-Type content=\"text/html; charset=GBK\">" + gbk),
              "联系\n");
    EXPECT_EQ(TextOf("<meta charset=gb18030>" + gbk), "联系\n");
    EXPECT_EQ(TextOf("<meta charset=utf-8>" + gbk, "gbk"), "联系\n");
    // Undeclared: the text rule decides between UTF-8 and GBK.
    EXPECT_EQ(TextOf("<p>" + gbk + "</p>"), "联系\n");
    EXPECT_EQ(TextOf("<p>联系</p>"), "联系\n");
    // A byte order mark beats a declaration.
    EXPECT_EQ(TextOf("\xEF\xBB\xBF<meta charset=gbk>联系"), "联系\n");
    EXPECT_EQ(TextOf(std::string("\xFF\xFE<\0p\0>\0\x54\x80", 10)), "\xE8\x81\x94\n");
}

TEST(HtmlText, BoundedOnHostilePages) {
    // A megabyte-long href, a tag never closed, nesting a hundred thousand deep.
    const std::string hugeHref = "<a href=\"mailto:" + std::string(1 << 20, 'a') + "@x.cn\">t</a>";
    EXPECT_EQ(TextOf(hugeHref), "t\n");
    std::string deep;
    for (int i = 0; i < 100000; ++i) deep += "<div><span>";
    EXPECT_EQ(TextOf(deep + "a@b.cn"), "a@b.cn\n");
}

}  // namespace
}  // namespace lanxi::document
