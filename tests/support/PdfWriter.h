// Small PDFs written by hand for the tests: the objects in order, with a
// cross-reference table whose offsets are counted, so that poppler reads
// them without repairing anything.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace lanxi::document::testing {

// `objects[i]` is the body of object i + 1; object 1 is the catalog.
inline std::string WritePdf(const std::vector<std::string>& objects) {
    std::string pdf = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t xref = pdf.size();
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (std::size_t offset : offsets) {
        char line[24];
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        pdf += line;
    }
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) +
           " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

inline std::string Stream(const std::string& bytes) {
    return "<< /Length " + std::to_string(bytes.size()) + " >>\nstream\n" + bytes + "\nendstream";
}

// One page per content stream, all in the standard font Helvetica (/F1),
// and a Chinese font (/F2) whose two-byte codes 0001 and 0002 map to 联 and
// 系 through its ToUnicode map.
inline std::string TextPdf(const std::vector<std::string>& pageContents) {
    const std::size_t fixed = 6;  // catalog, pages, two fonts, CID font, map
    std::string kids;
    for (std::size_t i = 0; i < pageContents.size(); ++i) {
        kids += std::to_string(fixed + 1 + 2 * i) + " 0 R ";
    }
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pageContents.size()) +
            " >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
        "<< /Type /Font /Subtype /Type0 /BaseFont /SimSun /Encoding /Identity-H "
        "/DescendantFonts [5 0 R] /ToUnicode 6 0 R >>",
        "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /SimSun /CIDSystemInfo << /Registry "
        "(Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor << /Type "
        "/FontDescriptor /FontName /SimSun /Flags 4 /FontBBox [0 0 1000 1000] /ItalicAngle 0 "
        "/Ascent 880 /Descent -120 /CapHeight 700 /StemV 80 >> /DW 1000 >>",
        Stream("/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CIDSystemInfo "
               "<< /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def /CMapName "
               "/Adobe-Identity-UCS def /CMapType 2 def 1 begincodespacerange <0000> <FFFF> "
               "endcodespacerange 2 beginbfchar <0001> <8054> <0002> <7CFB> endbfchar "
               "endcmap CMapName currentdict /CMap defineresource pop end end")};
    for (std::size_t i = 0; i < pageContents.size(); ++i) {
        objects.push_back(
            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << "
            "/Font << /F1 3 0 R /F2 4 0 R >> >> /Contents " +
            std::to_string(fixed + 2 + 2 * i) + " 0 R >>");
        objects.push_back(Stream(pageContents[i]));
    }
    return WritePdf(objects);
}

}  // namespace lanxi::document::testing
