/*
 * Wraps an expat parser: the callbacks turn expat's events into XmlHandler calls, count depth,
 * measure each tag, comment and instruction against kXmlTagLimit, and refuse a DOCTYPE. An
 * exception thrown during a callback is stored and stops the parser; Check then rethrows it once
 * XML_Parse or XML_ParseBuffer has returned, ahead of expat's own error. Input arrives through
 * Feed, which passes the caller's bytes in pieces, or through Space and Filled, which let a
 * producer write into expat's buffer. Both paths end in Check and CheckPending, and Finish sends
 * the final empty piece.
 */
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
        // Depth is counted before Silent is asked, so the events Resume holds back still count
        // toward kXmlDepthLimit; the handler gets the name as written.
        stream.EnterElement();
        stream.CheckMarkup();
        if (!stream.Silent()) stream.handler().StartQualifiedElement(name, attributes);
    });
}

void OnEnd(void* userData, const XML_Char* name) {
    Guarded(userData, [&](XmlStream& stream) {
        // Depth drops even for a silent end event, keeping it paired with EnterElement.
        stream.LeaveElement();
        stream.CheckMarkup();
        if (!stream.Silent()) stream.handler().EndElement(LocalName(name));
    });
}

void OnText(void* userData, const XML_Char* text, int length) {
    Guarded(userData, [&](XmlStream& stream) {
        // Text reaches the handler even while events are silent; expat may split one run of text
        // over several calls, so a handler has to join them.
        stream.handler().Text(std::string_view(text, static_cast<std::size_t>(length)));
    });
}

// Comments and instructions are only measured: a long one that came whole
// fails as one that came in pieces does.
void OnComment(void* userData, const XML_Char*) {
    Guarded(userData, [](XmlStream& stream) { stream.CheckMarkup(); });
}

void OnInstruction(void* userData, const XML_Char*, const XML_Char*) {
    Guarded(userData, [](XmlStream& stream) { stream.CheckMarkup(); });
}

// Expat's error in the words of the rest of the reason.
const char* ErrorText(XML_Error code) {
    // Codes without a reason here fall to nullptr, and Check then reports the numeric code.
    switch (code) {
        case XML_ERROR_SYNTAX:
            return "语法错误";
        case XML_ERROR_NO_ELEMENTS:
            return "文档不完整（没有完整的根元素）";
        case XML_ERROR_INVALID_TOKEN:
            return "格式不正确（无效的字符或标记）";
        case XML_ERROR_UNCLOSED_TOKEN:
            return "标记没有结束";
        case XML_ERROR_PARTIAL_CHAR:
            return "字符不完整";
        case XML_ERROR_TAG_MISMATCH:
            return "结束标记与开始标记不匹配";
        case XML_ERROR_DUPLICATE_ATTRIBUTE:
            return "属性重复";
        case XML_ERROR_JUNK_AFTER_DOC_ELEMENT:
            return "根元素之后有多余内容";
        case XML_ERROR_UNDEFINED_ENTITY:
            return "引用了未定义的实体";
        case XML_ERROR_RECURSIVE_ENTITY_REF:
            return "实体递归引用自身";
        case XML_ERROR_BAD_CHAR_REF:
            return "字符引用无效";
        case XML_ERROR_BINARY_ENTITY_REF:
        case XML_ERROR_ATTRIBUTE_EXTERNAL_ENTITY_REF:
        case XML_ERROR_PARAM_ENTITY_REF:
        case XML_ERROR_EXTERNAL_ENTITY_HANDLING:
            return "不允许的实体引用";
        case XML_ERROR_MISPLACED_XML_PI:
            return "XML 声明不在文档开头";
        case XML_ERROR_UNKNOWN_ENCODING:
            return "未知的编码";
        case XML_ERROR_INCORRECT_ENCODING:
            return "内容与声明的编码不符";
        case XML_ERROR_UNCLOSED_CDATA_SECTION:
            return "CDATA 段没有结束";
        case XML_ERROR_XML_DECL:
            return "XML 声明格式错误";
        case XML_ERROR_TEXT_DECL:
            return "文本声明格式错误";
        case XML_ERROR_PUBLICID:
            return "公共标识符含有非法字符";
        case XML_ERROR_UNBOUND_PREFIX:
        case XML_ERROR_UNDECLARING_PREFIX:
        case XML_ERROR_RESERVED_PREFIX_XML:
        case XML_ERROR_RESERVED_PREFIX_XMLNS:
        case XML_ERROR_RESERVED_NAMESPACE_URI:
            return "命名空间前缀使用错误";
        default:
            return nullptr;
    }
}

// Refuses at the DOCTYPE's start, before any declaration inside it is read; the throw goes through
// Guarded like any handler error.
void OnDoctype(void* userData, const XML_Char*, const XML_Char*, const XML_Char*, int) {
    Guarded(userData,
            [](XmlStream&) { throw WorkbookError("XML 含有文档类型声明（DOCTYPE），已拒绝"); });
}

}  // namespace

std::string TagTooLongReason(const std::string& what) {
    // Integer division, so a limit that is not a whole number of MiB is rounded down.
    return what + "的 XML 标记超过 " + std::to_string(kXmlTagLimit / kMiB) + " MiB 上限";
}

std::string_view LocalName(const char* qualified) {
    // One pass: called for every element and attribute of a sheet.
    const char* local = qualified;
    const char* end = qualified;
    // Keeps the text after the last colon: "a:b:c" gives "c", and a name without a colon is
    // returned whole.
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
    // Up to three attributes give six pointers plus the closing nullptr; the texts hold NUL-ended
    // copies that must outlive the StartElement call.
    const char* attributes[7] = {};
    const char* const names[] = {"r", "s", "t"};
    for (int i = 0; i < tag.count; ++i) {
        const PlainCellTag::Attribute& attribute = tag.attributes[i];
        texts[i].assign(attribute.value);
        // Any name other than 'r' or 's' maps to "t".
        attributes[2 * i] = names[attribute.name == 'r' ? 0 : attribute.name == 's' ? 1 : 2];
        attributes[2 * i + 1] = texts[i].c_str();
    }
    const char* none[] = {nullptr};
    const char* preserve[] = {"xml:space", "preserve", nullptr};
    StartElement("c", attributes);
    if (tag.value == PlainCellTag::Value::V) {
        StartElement("v", none);
        // An empty value sends no Text event, matching what expat gives for <v></v>.
        if (!value.empty()) Text(value);
        EndElement("v");
    } else {
        StartElement("is", none);
        StartElement("t", tag.value == PlainCellTag::Value::InlineText ? none : preserve);
        if (!value.empty()) Text(value);
        EndElement("t");
        EndElement("is");
    }
    EndElement("c");
}

const char* FindAttribute(const char** attributes, std::string_view localName) {
    for (; attributes[0] != nullptr; attributes += 2) {
        // Matches local names, so of "r:id" and "id" the first in attribute order wins.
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
    XML_SetCommentHandler(parser_, OnComment);
    XML_SetProcessingInstructionHandler(parser_, OnInstruction);
}

XmlStream::~XmlStream() {
    XML_ParserFree(parser_);
}

// Only the first exception is kept; stopping the parser makes XML_Parse return an error status,
// which Check replaces with the kept exception.
void XmlStream::Fail(std::exception_ptr error) {
    if (!error_) error_ = error;
    XML_StopParser(parser_, XML_FALSE);
}

void XmlStream::EnterElement() {
    // Incremented before the check, so the element one past kXmlDepthLimit is the one that throws.
    if (++depth_ > kXmlDepthLimit) {
        throw WorkbookError(what_ + "的 XML 元素嵌套超过 " + std::to_string(kXmlDepthLimit) +
                            " 层上限");
    }
}

void XmlStream::CheckMarkup() {
    // The byte count covers the current event's own markup, so a start tag with huge attributes
    // fails as soon as expat reports it.
    if (static_cast<std::uint64_t>(XML_GetCurrentByteCount(parser_)) > kXmlTagLimit) {
        throw WorkbookError(TagTooLongReason(what_));
    }
}

void XmlStream::CheckPending() {
    // Outside a handler, the current event is the token expat could not end.
    const XML_Index at = XML_GetCurrentByteIndex(parser_);
    // fed_ minus the pending token's start is what has come after its '<': with 10 bytes fed and a
    // token starting at index 3, 7 bytes are pending. A negative index gives no position and
    // nothing is checked.
    if (at >= 0 && fed_ - static_cast<std::uint64_t>(at) > kXmlTagLimit) {
        throw WorkbookError(TagTooLongReason(what_));
    }
}

void XmlStream::Parse(const char* data, std::size_t size, bool last) {
    while (size > 0 || last) {
        // Pieces are capped at INT_MAX / 2 because XML_Parse takes an int length; only the piece
        // that ends the data is final, and with last and size 0 the loop runs once with an empty
        // final piece.
        const std::size_t piece = std::min<std::size_t>(size, INT_MAX / 2);
        const bool final = last && piece == size;
        fed_ += piece;
        Check(XML_Parse(parser_, data, static_cast<int>(piece), final ? XML_TRUE : XML_FALSE));
        // Skipped after the final piece, when expat waits for nothing more.
        if (!final) CheckPending();
        data += piece;
        size -= piece;
        if (final) break;
    }
}

void XmlStream::Check(int status) {
    // A kept handler exception wins over expat's status, which then reflects only the stop.
    if (error_) std::rethrow_exception(error_);
    if (status != XML_STATUS_OK) {
        const XML_Error code = XML_GetErrorCode(parser_);
        if (code == XML_ERROR_NO_MEMORY) throw WorkbookError("内存不足");
        const char* text = ErrorText(code);
        // Expat's line plus lineOffset_ from Resume, so the number counts lines in the whole
        // document.
        throw WorkbookError(what_ + "的 XML 格式错误（第 " +
                            std::to_string(XML_GetCurrentLineNumber(parser_) + lineOffset_) +
                            " 行：" +
                            (text != nullptr ? text : "错误代码 " + std::to_string(code)) + "）");
    }
}

char* XmlStream::Space(std::size_t size) {
    void* space = XML_GetBuffer(parser_, static_cast<int>(size));
    // A null buffer is reported through Check as expat's error, as a WorkbookError.
    if (space == nullptr) Check(XML_STATUS_ERROR);
    return static_cast<char*>(space);
}

void XmlStream::Filled(std::size_t size) {
    // fed_ grows by the same count XML_ParseBuffer consumes, keeping CheckPending's arithmetic in
    // step with expat's byte index.
    fed_ += size;
    Check(XML_ParseBuffer(parser_, static_cast<int>(size), XML_FALSE));
    CheckPending();
}

void XmlStream::Feed(const char* data, std::size_t size) {
    if (size > 0) Parse(data, size, false);
}

void XmlStream::Resume(std::string_view prefix, std::uint32_t silentEvents, std::uint64_t lines) {
    // Set before the prefix is fed, so the prefix's own events are the ones kept from the handler
    // and its lines are not counted twice.
    silentEvents_ = silentEvents;
    lineOffset_ = lines;
    Feed(prefix.data(), prefix.size());
}

void XmlStream::Finish() {
    // The empty final piece lets expat report a document cut short, such as an unclosed root.
    Parse(nullptr, 0, true);
}

void ParseXml(std::string_view document, XmlHandler& handler, const std::string& what) {
    XmlStream stream(handler, what);
    stream.Feed(document.data(), document.size());
    stream.Finish();
}

}  // namespace lanxi::workbook
