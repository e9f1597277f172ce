/*
 * Drives the document extraction steps end to end. Fixture bytes are written into a temporary
 * input folder, a step runs on that file with a RecordingView saving to a temporary output folder,
 * and the .txt file it writes is read back. Results are compared with the expected address and
 * mobile lists and with what the plain-text steps give for the same content. Further tests cover
 * binary input, unreadable documents, huge paragraphs and which files a directory walk selects.
 */
#include <gtest/gtest.h>

#include <functional>

#include "DocumentFixtures.h"
#include "base/InputFile.h"
#include "document/DocumentKind.h"
#include "document/DocumentSteps.h"
#include "document/DocumentText.h"
#include "run/DirectoryRun.h"
#include "tests/support/RecordingView.h"

namespace lanxi::document {
namespace {

using testing::ReadFile;
using testing::RecordingView;
using testing::TempDir;
using testing::WriteFile;
using Strings = std::vector<std::string>;

// Collects every piece of decoded UTF-8 text into one string.
struct StringSink : TextSink {
    std::string text;
    void Put(std::string_view utf8) override { text.append(utf8); }
};

// Reads a document the way the document steps do, with the kind sniffed from content and depth 0,
// giving the UTF-8 text used as the text twin.
std::string TextOf(const std::string& path) {
    const InputFile input(path);
    StringSink sink;
    ReadDocument(input.fd(), SniffDocument(input.fd()), sink, 0);
    return sink.text;
}

// Holds one run's setting: an input and an output temporary folder, a view that records calls, and
// a WorkState whose currentFile tells the step what to read.
struct Folder {
    TempDir in;
    TempDir out;
    RecordingView view;
    WorkState state;

    // Steps save their results under out, apart from the input files.
    Folder() { view.saveDirectory = out.slash(); }

    // The step's result for the file `name` holding `bytes`.
    std::string Run(const FileStep& step, const std::string& name, const std::string& bytes) {
        WriteFile(in / name, bytes);
        state.currentFile = in / name;
        step(state, view);
        // The result name swaps the last extension for .txt. For example, old.xls gives old.txt,
        // while a name with no dot keeps its whole name, because rfind gives npos and substr then
        // takes everything.
        const std::string result = name.substr(0, name.rfind('.')) + ".txt";
        return ReadFile(out / result);
    }
};

struct Kind {
    const char* name;  // the file's name: its extension is no clue to the reader
    std::function<std::string(const TempDir&)> make;
    DocumentKind kind;
    // Lists each expected address on a CRLF-ended line in lower case, as the mixed-case inputs
    // such as "Zhang" plus "@Example.com" show.
    std::string emails;
    std::string mobiles;
};

// Each kind holds an address and a mobile number, cut from each other by
// the kind's own separators, and a text beyond ASCII.
const std::vector<Kind>& Kinds() {
    // The Word case splits one address across two runs, so runs must join with no space, and
    // "b#example.org" must still come out as an address. Expected order is body, then header, then
    // footnotes. In the slides case, slide2 is read before slide10, and the notes come last.
    static const std::vector<Kind> kinds = {
        {"body.docx",
         [](const TempDir&) {
             return testing::Docx(
                 testing::WordParagraph({"联系 Zhang", "@Example.com"}) +
                     "<w:p><w:r><w:t>13800138000</w:t><w:tab/><w:t>b#example.org</w:t><w:br/>"
                     "<w:t>13900139000</w:t></w:r></w:p>",
                 testing::WordParagraph({"head@example.net"}),
                 testing::WordParagraph({"note@example.net 15000150000"}));
         },
         DocumentKind::Wordprocessing,
         "zhang@example.com\r\nb@example.org\r\nhead@example.net\r\nnote@example.net\r\n",
         "13800138000\r\n13900139000\r\n15000150000\r\n"},
        {"slides.bin",
         [](const TempDir&) {
             return testing::Pptx({"last@example.com", "第一页 first@example.com 13700137000"},
                                  "notes@example.com");
         },
         DocumentKind::Presentation,
         "first@example.com\r\nlast@example.com\r\nnotes@example.com\r\n", "13700137000\r\n"},
        {"letter.odt",
         [](const TempDir&) {
             return testing::Odf("application/vnd.oasis.opendocument.text",
                                 "<office:text><text:h>标题 a@example.com</text:h><text:p>"
                                 "b@example.com<text:s/>13600136000<text:line-break/>c@example.com"
                                 "<text:tab/>13500135000</text:p></office:text>");
         },
         DocumentKind::OpenDocument, "a@example.com\r\nb@example.com\r\nc@example.com\r\n",
         "13600136000\r\n13500135000\r\n"},
        {"sheet.ods",
         [](const TempDir&) {
             return testing::Odf(
                 "application/vnd.oasis.opendocument.spreadsheet",
                 "<office:spreadsheet><table:table><table:table-row><table:table-cell>"
                 "<text:p>x@example.com</text:p></table:table-cell><table:table-cell "
                 "office:value-type=\"float\"><text:p>13300133000</text:p></table:table-cell>"
                 "</table:table-row></table:table></office:spreadsheet>");
         },
         DocumentKind::OpenDocument, "x@example.com\r\n", "13300133000\r\n"},
        {"book.xlsx", [](const TempDir& dir) { return testing::Xlsx(dir, "客户 A@Example.com"); },
         DocumentKind::Workbook, "a@example.com\r\n", "13800138000\r\n"},
        {"old.xls", [](const TempDir&) { return testing::Xls("y@example.com"); },
         DocumentKind::Workbook, "y@example.com\r\n", "13912345678\r\n"},
        {"binary.xlsb", [](const TempDir&) { return testing::Xlsb(u"客户 B@Example.com"); },
         DocumentKind::Workbook, "b@example.com\r\n", "13700137001\r\n"},
        {"unicode.txt",
         [](const TempDir&) {
             return testing::Utf16(u"姓名\tu@example.com\r\n电话\t13800138000\r\n", false);
         },
         DocumentKind::Utf16Le, "u@example.com\r\n", "13800138000\r\n"},
        {"big-endian.txt",
         [](const TempDir&) { return testing::Utf16(u"v＃example.com 18800188000", true); },
         DocumentKind::Utf16Be, "v@example.com\r\n", "18800188000\r\n"},
    };
    return kinds;
}

TEST(DocumentSteps, EachKindGivesItsItemsAndThoseOfItsTextTwin) {
    for (const Kind& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        Folder f;
        const std::string bytes = kind.make(f.in);
        WriteFile(f.in / kind.name, bytes);
        {
            const InputFile input(f.in / kind.name);
            EXPECT_EQ(SniffDocument(input.fd()), kind.kind);
        }
        EXPECT_EQ(f.Run(ExtractDocumentEmails, kind.name, bytes), kind.emails);
        EXPECT_EQ(f.Run(ExtractDocumentMobiles, kind.name, bytes), kind.mobiles);

        // The same text saved as a UTF-8 file, read by the text steps.
        Folder twin;
        // The twin is the document's extracted text. The text steps must find the same items in
        // it, so the document steps differ from them only in how they get the text.
        const std::string text = TextOf(f.in / kind.name);
        EXPECT_EQ(twin.Run(ExtractEmailFile, "twin.txt", text), kind.emails);
        EXPECT_EQ(twin.Run(ExtractMobileFile, "twin.txt", text), kind.mobiles);
    }
}

// A plain-text file in a legacy code page must take the same path as in the text steps: the same
// result file and the same calls on the view.
TEST(DocumentSteps, PlainTextIsReadByTheTextStepsByteForByte) {
    // Code page 936: "＃" as A3 A3.
    const std::string gbk =
        "\xD5\xC5 a\xA3\xA3"
        "example.com 13800138000\n<html> b#Example.com";
    Folder doc, text;
    EXPECT_EQ(doc.Run(ExtractDocumentEmails, "gbk.txt", gbk),
              text.Run(ExtractEmailFile, "gbk.txt", gbk));
    EXPECT_EQ(ReadFile(doc.out / "gbk.txt"), "a@example.com\r\nb@example.com\r\n");
    // The two folders have different output paths, so each is replaced with OUT before the
    // recorded calls are compared.
    auto shown = [](const Folder& f) {
        Strings calls = f.view.calls;
        for (std::string& call : calls) {
            if (const auto at = call.find(f.out.path()); at != std::string::npos) {
                call.replace(at, f.out.path().size(), "OUT");
            }
        }
        return calls;
    };
    EXPECT_EQ(shown(doc), shown(text));
}

TEST(DocumentSteps, BinaryFileKeepsItsTextResultAndIsNoted) {
    Folder doc, text;
    // The length is given explicitly so that the embedded NUL and control bytes stay in the
    // string.
    const std::string bytes =
        std::string("x@example.com 13800138000\n\0\x01\x02 y@example.com", 44);
    EXPECT_EQ(doc.Run(ExtractDocumentEmails, "picture.png", bytes),
              text.Run(ExtractEmailFile, "picture.png", bytes));
    // Only the address before the control bytes is expected. The view's last call is a note that
    // the file is neither text nor a recognised document.
    EXPECT_EQ(ReadFile(doc.out / "picture.txt"), "x@example.com\r\n");
    ASSERT_FALSE(doc.view.calls.empty());
    EXPECT_EQ(doc.view.calls.back(), "note 0  [不是文本文件或可识别的文档]");
}

// Covers truncated XML, a part that declares a DTD entity, and a compound file whose stream is not
// records. Each must throw with a non-empty message and leave no result file.
TEST(DocumentSteps, UnreadableDocumentFailsWithItsReasonAndWritesNothing) {
    const std::vector<std::pair<std::string, std::string>> broken = {
        {"bad-xml.docx",
         testing::ZipBuilder().Add("word/document.xml", "<w:document><w:p>").Bytes()},
        {"doctype.docx", testing::ZipBuilder()
                             .Add("word/document.xml", "<!DOCTYPE d [<!ENTITY e \"x\">]><d>&e;</d>")
                             .Bytes()},
        {"bad.xls", testing::biff::CompoundFile({{"Workbook", "not records"}})},
    };
    for (const auto& [name, bytes] : broken) {
        SCOPED_TRACE(name);
        Folder f;
        WriteFile(f.in / name, bytes);
        f.state.currentFile = f.in / name;
        try {
            ExtractDocumentEmails(f.state, f.view);
            ADD_FAILURE() << "no failure";
        } catch (const std::exception& error) {
            EXPECT_FALSE(std::string(error.what()).empty());
        }
        // An empty listing shows that no partial result was written before the failure.
        EXPECT_EQ(testing::ListDir(f.out.path()), "");
    }
}

TEST(DocumentSteps, HugeParagraphSpillsAndLongLocalPartsAreReadBack) {
    // A local part longer than what the extractor keeps, begun a long way
    // before its sign, in a text far past what the spool keeps in memory.
    const std::string local(70 * 1024, 'k');
    // The input is 20 MiB of spaces, then a 70 KiB local part, which is 71,680 k's, then the
    // domain. The expected line holds every k, and the mobile number after the address adds
    // nothing to the email result.
    std::string paragraph = std::string(20 * 1024 * 1024, ' ') + local + "@example.com 13800138000";
    Folder f;
    const std::string result = f.Run(ExtractDocumentEmails, "huge.docx",
                                     testing::Docx(testing::WordParagraph({paragraph})));
    EXPECT_TRUE(result == local + "@example.com\r\n") << result.substr(0, 80);
}

TEST(DocumentSteps, WalkSelectsDocumentsOnlyWhenAsked) {
    Folder f;
    for (const char* name : {"a.txt", "b.DOCX", "c.pdf", "d.tar.gz", "e.png", "f.xls"}) {
        WriteFile(f.in / name, "z@example.com");
    }
    for (bool documents : {false, true}) {
        SCOPED_TRACE(documents);
        f.state.foundFiles.clear();
        // The walk is run once without and once with documents enabled. With false, only a.txt is
        // found. With true, b.DOCX matches despite its letter case, d.tar.gz matches through its
        // double extension, f.xls matches, and e.png is still left out.
        DirectoryRun run(f.state, f.view, WithDocuments(RunSteps{}, documents));
        run.Start(f.in.path());
        Strings names;
        for (const std::string& path : f.state.foundFiles)
            names.push_back(path.substr(path.rfind('/') + 1));
        std::sort(names.begin(), names.end());
        const Strings expected =
            documents ? Strings{"a.txt", "b.DOCX", "c.pdf", "d.tar.gz", "f.xls"} : Strings{"a.txt"};
        EXPECT_EQ(names, expected);
    }
}

}  // namespace
}  // namespace lanxi::document
