// Small OpenDocument spreadsheets made by hand, with the XML and the saved
// cell texts (text:p) a desktop office suite writes.
#pragma once

#include <string>

#include "ZipBuilder.h"

namespace lanxi::testing {

inline const char* kOdsMediaType = "application/vnd.oasis.opendocument.spreadsheet";

inline const char* kOdfNamespaces =
    " xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
    " xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\""
    " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\""
    " xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\""
    " xmlns:number=\"urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0\""
    " xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\""
    " xmlns:loext=\"urn:org:documentfoundation:names:experimental:office:xmlns:loext:1.0\""
    " xmlns:calcext=\"urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0\""
    " xmlns:of=\"urn:oasis:names:tc:opendocument:xmlns:of:1.2\"";

// content.xml with these automatic styles and this body content.
inline std::string OdsContent(const std::string& automaticStyles, const std::string& body,
                              const std::string& bodyElement = "office:spreadsheet") {
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content") +
           kOdfNamespaces + " office:version=\"1.3\"><office:scripts/>" +
           "<office:automatic-styles>" + automaticStyles + "</office:automatic-styles>" +
           "<office:body><" + bodyElement + ">" + body + "</" + bodyElement +
           "></office:body></office:document-content>";
}

// A package: the media type first, the common styles in styles.xml.
inline ZipBuilder OdsPackage(const std::string& automaticStyles, const std::string& tables,
                             const std::string& commonStyles = "",
                             const std::string& mediaType = kOdsMediaType) {
    ZipBuilder zip;
    if (!mediaType.empty()) zip.Add("mimetype", mediaType);
    zip.Add("META-INF/manifest.xml",
            "<manifest:manifest "
            "xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\">"
            "<manifest:file-entry manifest:full-path=\"/\" manifest:media-type=\"" +
                mediaType +
                "\"/><manifest:file-entry manifest:full-path=\"content.xml\" "
                "manifest:media-type=\"text/xml\"/></manifest:manifest>");
    zip.Add("styles.xml", std::string("<office:document-styles") + kOdfNamespaces +
                              "><office:styles>"
                              "<style:style style:name=\"Default\" style:family=\"table-cell\"/>" +
                              commonStyles + "</office:styles></office:document-styles>");
    zip.Add("content.xml", OdsContent(automaticStyles, tables));
    return zip;
}

// One table named "Sheet1" holding `rows` (table:table-row elements).
inline std::string OdsTable(const std::string& rows, const std::string& name = "Sheet1") {
    return "<table:table table:name=\"" + name +
           "\"><table:table-column table:default-cell-style-name=\"Default\"/>" + rows +
           "</table:table>";
}

}  // namespace lanxi::testing
