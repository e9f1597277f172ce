/*
 * Tests ReadMarkupText, which turns Word or OpenDocument XML into the text a reader sees, and
 * TextParts, which picks and orders the parts of a Word package to read. The text is collected
 * through a sink into one string and compared whole.
 */
#include <gtest/gtest.h>

#include "DocumentFixtures.h"
#include "document/MarkupText.h"
#include "document/OfficeText.h"

namespace lanxi::document {
namespace {

struct StringSink : TextSink {
    std::string text;
    void Put(std::string_view utf8) override { text.append(utf8); }
};

std::string Text(Markup markup, const std::string& xml) {
    StringSink sink;
    ReadMarkupText(xml, markup, sink);
    return sink.text;
}

TEST(MarkupText, WordprocessingShowsWhatAReaderSees) {
    // Tab stops and breaks outside runs are no text; a text box given twice
    // (the drawing and its fallback) is read once; line ends inside text are
    // white space.
    const std::string body =
        "<w:p><w:pPr><w:tabs><w:tab w:val=\"left\"/></w:tabs></w:pPr><w:r><w:t>a</w:t><w:tab/>"
        "<w:t>b\nc</w:t><w:br/><w:t>d</w:t></w:r>"
        "<mc:AlternateContent><mc:Choice><w:r><w:txbxContent><w:p><w:r><w:t>box</w:t></w:r></w:p>"
        "</w:txbxContent></w:r></mc:Choice><mc:Fallback><w:r><w:txbxContent><w:p><w:r><w:t>box"
        "</w:t></w:r></w:p></w:txbxContent></w:r></mc:Fallback></mc:AlternateContent>"
        "<w:r><w:instrText>HYPERLINK \"mailto:x\"</w:instrText><w:delText>gone</w:delText></w:r>"
        "</w:p><w:p/>";
    // Traced expectation: a, a tab, then "b c" with the line end turned into a space, a newline
    // for the break, and d. Then box appears once, followed by newlines for its inner paragraph,
    // its outer paragraph and the empty paragraph. Field instructions and deleted text give
    // nothing.
    EXPECT_EQ(Text(Markup::Wordprocessing, testing::WordPart("document", body)),
              "a\tb c\nd"
              "box\n\n\n");
}

TEST(MarkupText, OpenDocumentSpacesTabsAndBreaks) {
    const std::string xml =
        "<office:text xmlns:office=\"o\" xmlns:text=\"t\">ignored<text:p>a<text:s text:c=\"3\"/>"
        "b<text:tab/>c<text:line-break/><text:span>d\te</text:span></text:p>"
        "<text:p>f<text:s text:c=\"999999999\"/>g</text:p></office:text>";
    // Text outside a paragraph ("ignored") is dropped, and a tab inside a span counts as one
    // space. The huge text:c repeat count must be capped: the expected output has just 16 spaces
    // between f and g.
    EXPECT_EQ(Text(Markup::OpenDocument, xml), "a   b\tc\nd e\nf" + std::string(16, ' ') + "g\n");
}

TEST(MarkupText, PartsInReadingOrder) {
    const std::vector<std::string> names = {
        "word/footer2.xml", "word/comments.xml", "word/header10.xml",  "word/document.xml",
        "word/header2.xml", "word/headerX.xml",  "word/footnotes.xml", "customXml/item1.xml"};
    // The document comes first, then headers in numeric order (2 before 10), then footers,
    // footnotes and comments. headerX and customXml/item1.xml are not read.
    EXPECT_EQ(
        TextParts(DocumentKind::Wordprocessing, names),
        (std::vector<std::string>{"word/document.xml", "word/header2.xml", "word/header10.xml",
                                  "word/footer2.xml", "word/footnotes.xml", "word/comments.xml"}));
}

}  // namespace
}  // namespace lanxi::document
