#include "XmlStream.h"

#include <expat.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "workbook/sheet/Limits.h"
#include "workbook/sheet/WorkbookError.h"

namespace lanxi::workbook {

namespace {

XmlStream& StreamOf(void* userData) {
    return *static_cast<XmlStream*>(userData);
}

// No exception may unwind through expat's C frames: each is kept, the parser
// stops, and Check throws it once XML_Parse has returned.
template <typename Call>
void Guarded(void* userData, Call&& call) {
    XmlStream& stream = StreamOf(userData);
    try {
        call(stream);
    } catch (...) {
        stream.Fail(std::current_exception());
    }
}

void OnStart(void* userData, const XML_Char* name, const XML_Char** attributes) {
    Guarded(userData, [&](XmlStream& stream) {
        stream.EnterElement();
        if (!stream.Silent()) stream.handler().StartQualifiedElement(name, attributes);
    });
}

void OnEnd(void* userData, const XML_Char* name) {
    Guarded(userData, [&](XmlStream& stream) {
        stream.LeaveElement();
        if (!stream.Silent()) stream.handler().EndElement(LocalName(name));
    });
}

void OnText(void* userData, const XML_Char* text, int length) {
    Guarded(userData, [&](XmlStream& stream) {
        stream.handler().Text(std::string_view(text, static_cast<std::size_t>(length)));
    });
}

void OnDoctype(void* userData, const XML_Char*, const XML_Char*, const XML_Char*, int) {
    Guarded(userData,
            [](XmlStream&) { throw WorkbookError("XML 含有文档类型声明（DOCTYPE），已拒绝"); });
}

}  // namespace

std::string_view LocalName(const char* qualified) {
    // One pass: called for every element and attribute of a sheet.
    const char* local = qualified;
    const char* end = qualified;
    for (; *end != '\0'; ++end) {
        if (*end == ':') local = end + 1;
    }
    return std::string_view(local, static_cast<std::size_t>(end - local));
}

void XmlHandler::StartQualifiedElement(const char* qualified, const char** attributes) {
    StartElement(LocalName(qualified), attributes);
}

void XmlHandler::PlainCell(const PlainCellTag& tag, std::string_view value) {
    // Names and values NUL-ended, as expat gives them.
    std::string texts[3];
    const char* attributes[7] = {};
    const char* const names[] = {"r", "s", "t"};
    for (int i = 0; i < tag.count; ++i) {
        const PlainCellTag::Attribute& attribute = tag.attributes[i];
        texts[i].assign(attribute.value);
        attributes[2 * i] = names[attribute.name == 'r' ? 0 : attribute.name == 's' ? 1 : 2];
        attributes[2 * i + 1] = texts[i].c_str();
    }
    const char* none[] = {nullptr};
    StartElement("c", attributes);
    StartElement("v", none);
    if (!value.empty()) Text(value);
    EndElement("v");
    EndElement("c");
}

const char* FindAttribute(const char** attributes, std::string_view localName) {
    for (; attributes[0] != nullptr; attributes += 2) {
        if (LocalName(attributes[0]) == localName) return attributes[1];
    }
    return nullptr;
}

XmlStream::XmlStream(XmlHandler& handler, std::string what)
    : parser_(XML_ParserCreate("UTF-8")), handler_(handler), what_(std::move(what)) {
    if (parser_ == nullptr) throw WorkbookError("内存不足");
    XML_SetUserData(parser_, this);
    XML_SetElementHandler(parser_, OnStart, OnEnd);
    XML_SetCharacterDataHandler(parser_, OnText);
    XML_SetStartDoctypeDeclHandler(parser_, OnDoctype);
}

XmlStream::~XmlStream() {
    XML_ParserFree(parser_);
}

void XmlStream::Fail(std::exception_ptr error) {
    if (!error_) error_ = error;
    XML_StopParser(parser_, XML_FALSE);
}

void XmlStream::EnterElement() {
    if (++depth_ > kXmlDepthLimit) {
        throw WorkbookError(what_ + "的 XML 元素嵌套超过 " + std::to_string(kXmlDepthLimit) +
                            " 层上限");
    }
}

void XmlStream::Parse(const char* data, std::size_t size, bool last) {
    while (size > 0 || last) {
        const std::size_t piece = std::min<std::size_t>(size, INT_MAX / 2);
        const bool final = last && piece == size;
        Check(XML_Parse(parser_, data, static_cast<int>(piece), final ? XML_TRUE : XML_FALSE));
        data += piece;
        size -= piece;
        if (final) break;
    }
}

void XmlStream::Check(int status) {
    if (error_) std::rethrow_exception(error_);
    if (status != XML_STATUS_OK) {
        if (XML_GetErrorCode(parser_) == XML_ERROR_NO_MEMORY) throw WorkbookError("内存不足");
        throw WorkbookError(what_ + "的 XML 格式错误（第 " +
                            std::to_string(XML_GetCurrentLineNumber(parser_) + lineOffset_) +
                            " 行：" + XML_ErrorString(XML_GetErrorCode(parser_)) + "）");
    }
}

char* XmlStream::Space(std::size_t size) {
    void* space = XML_GetBuffer(parser_, static_cast<int>(size));
    if (space == nullptr) Check(XML_STATUS_ERROR);
    return static_cast<char*>(space);
}

void XmlStream::Filled(std::size_t size) {
    Check(XML_ParseBuffer(parser_, static_cast<int>(size), XML_FALSE));
}

void XmlStream::Feed(const char* data, std::size_t size) {
    if (size > 0) Parse(data, size, false);
}

void XmlStream::Resume(std::string_view prefix, std::uint32_t silentEvents, std::uint64_t lines) {
    silentEvents_ = silentEvents;
    lineOffset_ = lines;
    Feed(prefix.data(), prefix.size());
}

void XmlStream::Finish() {
    Parse(nullptr, 0, true);
}

void ParseXml(std::string_view document, XmlHandler& handler, const std::string& what) {
    XmlStream stream(handler, what);
    stream.Feed(document.data(), document.size());
    stream.Finish();
}

}  // namespace lanxi::workbook
