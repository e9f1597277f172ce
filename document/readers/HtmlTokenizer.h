// The visible text of a web page, from its characters in UTF-8, fed in
// pieces of any size. A forgiving state machine, not a tree builder: it
// keeps a few bytes of state whatever the page does (tags never closed,
// attributes of megabytes, nesting without end), so time and memory stay
// linear and bounded.
//
// Tags are dropped; block elements and <br> end a line; the contents of
// <script> and <style> and comments are dropped; character references are
// decoded (&nbsp; as a space); the address of every `mailto:` link is put
// on a line of its own, percent-decoded, without its `?` query.
#pragma once

#include <string>
#include <string_view>

#include "SinkBuffer.h"

namespace lanxi::document {

class HtmlTokenizer {
public:
    explicit HtmlTokenizer(SinkBuffer& out) : out_(out) {}

    // `utf8` whole characters or not: only ASCII bytes steer the machine.
    void Feed(std::string_view utf8);
    // Ends the page: what is pending is written as text.
    void Finish();

private:
    enum class State {
        Data,
        TagOpen,
        EndTagOpen,
        TagName,
        AttributeName,
        AfterAttributeName,
        BeforeAttributeValue,
        AttributeValueQuoted,
        AttributeValueUnquoted,
        MarkupDeclaration,
        Comment,
        Bogus,
        RawText,
    };

    void Step(char c);
    void TextChar(char c);
    void StartTag(bool end);
    void EndTag();
    void AttributeStart();
    void AttributeChar(char c);
    bool EntityChar(char c);  // false: `c` ended the reference, step it again
    void EntityEnd(bool semicolon);
    void PutDecoded(std::string_view utf8);
    void TakeMailto();

    SinkBuffer& out_;
    State state_ = State::Data;
    std::string tagName_;  // lower case, at most kMaxName bytes
    bool endTag_ = false;
    std::string attributeName_;
    bool capture_ = false;  // the value of an href is kept
    std::string href_;
    bool hrefTooLong_ = false;
    char quote_ = 0;
    std::string markup_;  // after "<!", up to "--"
    int dashes_ = 0;      // in a comment, how many '-' just passed
    std::string closer_;  // in raw text, "</script" or "</style"
    std::size_t matched_ = 0;
    bool inEntity_ = false;
    std::string entity_;
};

}  // namespace lanxi::document
