// Small documents of each kind the document steps read, made by hand.
#pragma once

#include <xlsxwriter.h>

#include <string>

#include "tests/support/TestFiles.h"
#include "tests/support/XlsBuilder.h"
#include "tests/support/XlsbBuilder.h"
#include "tests/support/ZipBuilder.h"

namespace lanxi::testing {

// Declares the w: and mc: prefixes on the root of every part that WordPart builds, so that w: and
// mc: elements in the bodies resolve.
inline const char* kWordNs =
    "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
    "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\"";

// Wraps body in an XML declaration and a root named w:<root>; for example, root "hdr" gives <w:hdr
// xmlns...>body</w:hdr>.
inline std::string WordPart(const std::string& root, const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:" + root + " " + kWordNs + ">" + body +
           "</w:" + root + ">";
}

// A paragraph of runs, one a text.
inline std::string WordParagraph(std::initializer_list<std::string> runs) {
    // Each paragraph opens with a tab stop in its properties, which a reader must not show as
    // text, so only the runs' text counts.
    std::string p = "<w:p><w:pPr><w:tabs><w:tab w:val=\"left\" w:pos=\"720\"/></w:tabs></w:pPr>";
    for (const std::string& run : runs)
        p += "<w:r><w:t xml:space=\"preserve\">" + run + "</w:t></w:r>";
    return p + "</w:p>";
}

// The package always holds a content-types entry and the main document. A header or footnotes part
// is added only when its body is non-empty, so the default empty strings leave those parts out.
inline std::string Docx(const std::string& body, const std::string& header = "",
                        const std::string& footnotes = "") {
    ZipBuilder zip;
    zip.Add("[Content_Types].xml", "<Types/>");
    zip.Add("word/document.xml", WordPart("document", "<w:body>" + body + "</w:body>"));
    if (!header.empty()) zip.Add("word/header1.xml", WordPart("hdr", header));
    if (!footnotes.empty()) zip.Add("word/footnotes.xml", WordPart("footnotes", footnotes));
    return zip.Bytes();
}

inline std::string Pptx(const std::vector<std::string>& slideTexts, const std::string& notes) {
    // Builds a slide or notes part with one shape holding one text run; root picks "sld" or
    // "notes".
    auto slide = [](const std::string& root, const std::string& text) {
        return "<p:" + root +
               " xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\" "
               "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/"
               "main\"><p:cSld><p:spTree>"
               "<p:sp><p:txBody><a:p><a:r><a:t>" +
               text + "</a:t></a:r></a:p></p:txBody></p:sp></p:spTree></p:cSld></p:" + root + ">";
    };
    ZipBuilder zip;
    zip.Add("ppt/presentation.xml", "<p:presentation/>");
    // Slide 10 after slide 2: numbers, not names, give the order.
    for (std::size_t i = 0; i < slideTexts.size(); ++i) {
        // Index 0 becomes slide10 and index i becomes slide i+1. With two texts the files are
        // slide10 and slide2, so the first text comes last when ordered by number but first when
        // ordered by name.
        zip.Add("ppt/slides/slide" + std::to_string(i == 0 ? 10 : i + 1) + ".xml",
                slide("sld", slideTexts[i]));
    }
    zip.Add("ppt/notesSlides/notesSlide1.xml", slide("notes", notes));
    return zip.Bytes();
}

// An OpenDocument package of `mimeType` whose body is `body` (inside office:text or the like).
inline std::string Odf(const std::string& mimeType, const std::string& body) {
    ZipBuilder zip;
    // The mimetype member carries the type that sniffing reads; ContainersAreLookedInto expects an
    // opendocument type to give OpenDocument and an epub type to give Archive.
    zip.Add("mimetype", mimeType);
    zip.Add("content.xml",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content "
            "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
            "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
            "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\"><office:body>" +
                body + "</office:body></office:document-content>");
    return zip.Bytes();
}

// A workbook whose second sheet holds a mobile number stored as a number.
inline std::string Xlsx(const TempDir& dir, const std::string& firstSheetText) {
    // The workbook is written to a file in dir and then read back as bytes, because workbook_new
    // takes a path.
    const std::string path = dir / "made.xlsx";
    lxw_workbook* book = workbook_new(path.c_str());
    lxw_worksheet* first = workbook_add_worksheet(book, nullptr);
    worksheet_write_string(first, 0, 0, firstSheetText.c_str(), nullptr);
    lxw_worksheet* second = workbook_add_worksheet(book, nullptr);
    worksheet_write_string(second, 0, 0, "客户", nullptr);
    // The mobile number goes in row 1, column 1 as a double, so a reader has to print it as the
    // integer 13800138000 to be matched.
    worksheet_write_number(second, 1, 1, 13800138000.0, nullptr);
    workbook_close(book);
    return ReadFile(path);
}

// Builds a workbook stream with two global records. The second carries a 16-bit length taken from
// firstSheetText.size(), a byte count, followed by the text itself. The sheet holds two records,
// the second carrying 13912345678 as an F64.
inline std::string Xls(const std::string& firstSheetText) {
    using namespace biff;
    const std::string globals =
        Record(0x00E0, U16(0) + U16(0) + std::string(16, '\0')) +
        Record(0x00FC, U32(1) + U32(1) + U16(static_cast<std::uint16_t>(firstSheetText.size())) +
                           U8(0) + firstSheetText);
    return biff::Xls(
        WorkbookStream(globals, {{0, Record(0x00FD, Cell(0, 0, 0) + U32(0))},
                                 {0, Record(0x0203, Cell(3, 2, 0) + F64(13912345678.0))}}));
}

// A binary workbook: its text in a string cell, a mobile number stored as a number.
inline std::string Xlsb(const std::u16string& firstCellText) {
    using namespace xlsb;
    // The sheet is one row followed by two cell records: a wide string holding firstCellText, then
    // a number holding 13700137001.0.
    Book book;
    book.sheet =
        Row(0) + Record(6, Cell(0) + Wide(firstCellText)) + Record(5, Cell(1) + F64(13700137001.0));
    return Package(book);
}

inline std::string Utf16(const std::u16string& text, bool bigEndian) {
    // The byte-order mark comes first so that sniffing can tell the order: FE FF for big-endian,
    // FF FE for little-endian.
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char16_t c : text) {
        // Each UTF-16 code unit is split into its high and low bytes; for example, 张 (U+5F20)
        // gives 5F 20 in big-endian and 20 5F in little-endian. Only code units are split, so a
        // character beyond the BMP must already be a surrogate pair in text.
        const char high = static_cast<char>(c >> 8), low = static_cast<char>(c & 0xFF);
        bytes += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
}

}  // namespace lanxi::testing
