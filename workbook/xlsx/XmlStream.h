// A streaming XML parser (expat) for the parts of an OOXML package.
//
// Elements and attributes are given by their local names: prefixes such as
// "x:" or "r:" are dropped, so that documents which bind the spreadsheet
// namespace to a prefix read as those that make it the default. Documents
// with a DOCTYPE are refused (OOXML has none; it is where entity bombs live),
// and so are elements nested deeper than kXmlDepthLimit, before the parser's
// memory can grow with them, and tags, comments and processing instructions
// longer than kXmlTagLimit: a tag still open when that much has come after
// its '<' fails as it stands (expat would hold it whole and tokenize it again
// from its start whenever more bytes came). Errors, malformed XML or thrown
// by the handler, leave Feed/Finish as WorkbookError, malformed XML in
// Chinese with its line (the parser running out of memory as
// WorkbookError("内存不足")), or as the handler threw them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

#include "ZipPackage.h"

struct XML_ParserStruct;

namespace lanxi::workbook {

// A <c> element in the form nearly every worksheet cell takes:
// <c r=".." s=".." t=".."><v>value</v></c>, without a prefix, each
// attribute at most once and in any order, values of plain ASCII without
// references or line ends (so as written, no normalisation applies).
struct PlainCellTag {
    struct Attribute {
        char name;  // 'r', 's' or 't'
        std::string_view value;
    };
    Attribute attributes[3];
    int count = 0;
    // How the value was held: <v>, <is><t>, or <is><t xml:space="preserve">.
    enum class Value : std::uint8_t { V, InlineText, InlinePreservedText };
    Value value = Value::V;
};

class XmlHandler {
public:
    virtual ~XmlHandler() = default;
    // `attributes` is expat's list: name, value, name, value, ..., nullptr.
    virtual void StartElement(std::string_view name, const char** attributes) = 0;
    // The same event with the element's name as written ("x:workbookPr"),
    // for a handler that must tell namespaces apart; by default it passes
    // on the local name.
    virtual void StartQualifiedElement(const char* qualified, const char** attributes);
    virtual void EndElement(std::string_view name) = 0;
    virtual void Text(std::string_view) {}
    // A whole plain cell at once, from a reader that recognises the form
    // (SheetDataScanner). Must have the effect of the events it stands for,
    // which is what this default gives: <c>, <v>, the value's text when it
    // is not empty, </v>, </c> (or <is>, <t> and their ends for an inline
    // string's text).
    virtual void PlainCell(const PlainCellTag& tag, std::string_view value);
};

// The local name of a qualified name: "x:row" -> "row".
std::string_view LocalName(const char* qualified);

// The value of the attribute with that local name, or nullptr.
const char* FindAttribute(const char** attributes, std::string_view localName);

// Whether an xsd:boolean attribute, which may be missing, is true.
inline bool IsTrue(const char* value) {
    return value != nullptr &&
           (std::string_view(value) == "1" || std::string_view(value) == "true");
}

class XmlStream : public PartSink {
public:
    // `what` names the part in reasons.
    XmlStream(XmlHandler& handler, std::string what);
    ~XmlStream();
    XmlStream(const XmlStream&) = delete;
    XmlStream& operator=(const XmlStream&) = delete;

    void Feed(const char* data, std::size_t size);
    void Finish();
    // Goes on with a document another reader began: `prefix` stands for what
    // that reader read (the elements it left open, say), and its first
    // `silentEvents` start and end events count for the depth but do not
    // reach the handler, which has had them. Reasons count lines from after
    // the `lines` line ends that reader read.
    void Resume(std::string_view prefix, std::uint32_t silentEvents, std::uint64_t lines);

    // Parsing in the parser's own buffer.
    char* Space(std::size_t size) override;
    void Filled(std::size_t size) override;

    // Called from the expat callbacks.
    XmlHandler& handler() { return handler_; }
    void Fail(std::exception_ptr error);
    // Throws WorkbookError when the element would be one too deep.
    void EnterElement();
    void LeaveElement() { --depth_; }
    // Throws WorkbookError when the event being handled (a tag, a comment)
    // passes kXmlTagLimit.
    void CheckMarkup();
    // Whether this event is one of those Resume keeps from the handler.
    bool Silent() {
        if (silentEvents_ == 0) return false;
        --silentEvents_;
        return true;
    }

private:
    void Parse(const char* data, std::size_t size, bool last);
    void Check(int status);
    // After a parse that returned: the token expat waits to complete.
    void CheckPending();

    XML_ParserStruct* parser_;
    XmlHandler& handler_;
    std::string what_;
    std::exception_ptr error_;
    std::uint32_t depth_ = 0;
    std::uint32_t silentEvents_ = 0;
    std::uint64_t lineOffset_ = 0;
    std::uint64_t fed_ = 0;  // bytes given to expat, as its byte index counts them
};

// The reason a part fails with when one of its tags passes kXmlTagLimit.
std::string TagTooLongReason(const std::string& what);

// Parses a whole document held in memory.
void ParseXml(std::string_view document, XmlHandler& handler, const std::string& what);

}  // namespace lanxi::workbook
