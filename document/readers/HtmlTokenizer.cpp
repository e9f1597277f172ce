/*
 * Turns HTML in UTF-8 into visible text with a byte-level state machine whose state is held in
 * members, so a tag, comment or reference split between two Feed calls carries on where it
 * stopped. Feed copies plain runs straight to the SinkBuffer and passes every other byte to Step.
 * A pending character reference sees each byte first, and its result goes to the text or to a
 * captured href. At a tag's '>', EndTag ends lines, puts out mailto addresses and enters raw text
 * for script and style. Finish must follow the last Feed.
 */
#include "HtmlTokenizer.h"

#include <algorithm>
#include <array>

#include "HtmlEntities.h"
#include "base/TextEncoding.h"

namespace lanxi::document {
namespace {

// A name past 16 bytes is cut, so it matches no element. An href past 4096 bytes or a reference
// past 32 bytes is given up rather than grown.
constexpr std::size_t kMaxName = 16;
constexpr std::size_t kMaxHref = 4096;
constexpr std::size_t kMaxEntity = 32;

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}
bool IsAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The elements whose start and end begin a new line of text.
bool EndsLine(std::string_view name) {
    static constexpr std::array<std::string_view, 46> kBlocks = {
        "address", "article", "aside", "blockquote", "body",    "br",       "caption",    "dd",
        "details", "dialog",  "div",   "dl",         "dt",      "fieldset", "figcaption", "figure",
        "footer",  "form",    "h1",    "h2",         "h3",      "h4",       "h5",         "h6",
        "head",    "header",  "hr",    "html",       "li",      "main",     "nav",        "ol",
        "option",  "p",       "pre",   "section",    "summary", "table",    "tbody",      "td",
        "tfoot",   "th",      "thead", "title",      "tr",      "ul"};
    return std::find(kBlocks.begin(), kBlocks.end(), name) != kBlocks.end();
}

int HexValue(char c) {
    if (IsDigit(c)) return c - '0';
    c = Lower(c);
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// The text of a numeric reference "#64" or "#x40", empty when not one.
std::string NumericEntity(std::string_view digits) {
    // `digits` still starts with '#'. "#x40" and "#64" both give 0x40, '@', and "#x" alone gives
    // empty text. Each step clamps at 0x110000, so a long run of digits cannot overflow 32 bits.
    const bool hex = digits.size() > 1 && (digits[1] == 'x' || digits[1] == 'X');
    std::string_view number = digits.substr(hex ? 2 : 1);
    if (number.empty()) return {};
    std::uint32_t value = 0;
    for (char c : number) {
        const int digit = hex ? HexValue(c) : (IsDigit(c) ? c - '0' : -1);
        if (digit < 0) return {};
        value = std::min<std::uint32_t>(value * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit),
                                        0x110000);
    }
    std::string text;
    // NUL and what is no character read as U+FFFD, as browsers show them.
    AppendUtf8(text, value == 0 ? 0xFFFD : value);
    return text;
}

std::string PercentDecoded(std::string_view text) {
    std::string decoded;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
            HexValue(text[i + 2]) >= 0) {
            decoded.push_back(
                static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2])));
            i += 2;
        } else {
            decoded.push_back(text[i]);
        }
    }
    return decoded;
}

}  // namespace

void HtmlTokenizer::Feed(std::string_view utf8) {
    std::size_t i = 0;
    while (i < utf8.size()) {
        if (state_ == State::Data && !inEntity_) {
            // Text runs until markup: taken whole, not a byte at a time.
            const std::size_t end = utf8.find_first_of(std::string_view("<&\0", 3), i);
            const std::size_t stop = end == std::string_view::npos ? utf8.size() : end;
            out_.Append(utf8.substr(i, stop - i));
            i = stop;
            if (i == utf8.size()) break;
        }
        Step(utf8[i++]);
    }
}

void HtmlTokenizer::Finish() {
    // A reference still open is written as it stands, and a '<' or '</' that never became a tag is
    // given back as text. What was inside a tag, a comment or a script is lost.
    if (inEntity_) EntityEnd(false);
    if (state_ == State::TagOpen) out_.Append('<');
    if (state_ == State::EndTagOpen) out_.Append("</");
    state_ = State::Data;
    out_.EndLine();
}

void HtmlTokenizer::TextChar(char c) {
    // A zero byte would end the text for whoever reads it.
    if (c != '\0') out_.Append(c);
}

void HtmlTokenizer::PutDecoded(std::string_view utf8) {
    // Decoded text goes to the output only in Data and to the href only while one is captured.
    // Elsewhere it is dropped, for instance in other attribute values.
    if (state_ == State::Data) {
        // A no-break space separates words as a space does.
        out_.Append(utf8 == "\xC2\xA0" ? std::string_view(" ") : utf8);
    } else if (capture_) {
        for (char c : utf8) AttributeChar(c);
    }
}

bool HtmlTokenizer::EntityChar(char c) {
    // Returns true when `c` was taken. A ';' after at least one byte ends the reference with a
    // semicolon. After a leading '#', only hex digits and an 'x' in second place are taken. Any
    // other byte, or a 33rd, ends it without a semicolon and is stepped again, so "&amp " gives
    // "&" and then a space, and "&copy " gives "&copy" and then a space.
    const bool numeric = !entity_.empty() && entity_[0] == '#';
    const bool fits = entity_.size() < kMaxEntity;
    if (c == ';' && !entity_.empty()) {
        EntityEnd(true);
        return true;
    }
    if (fits && (IsAlpha(c) || IsDigit(c) || (c == '#' && entity_.empty()))) {
        if (!numeric || IsDigit(c) || HexValue(c) >= 0 ||
            (entity_.size() == 1 && (c == 'x' || c == 'X'))) {
            entity_.push_back(c);
            return true;
        }
    }
    EntityEnd(false);
    return false;
}

void HtmlTokenizer::EntityEnd(bool semicolon) {
    // A reference that decodes to nothing is put back as written, '&', the name and any ';', by
    // the same route as decoded text.
    inEntity_ = false;
    std::string text;
    if (!entity_.empty() && entity_[0] == '#') {
        text = NumericEntity(entity_);
    } else if (semicolon || entity_ == "amp" || entity_ == "lt" || entity_ == "gt" ||
               entity_ == "quot" || entity_ == "nbsp") {
        // Without ';' only the names old pages leave it off.
        if (const char32_t c = NamedEntity(entity_); c != 0) AppendUtf8(text, c);
    }
    if (text.empty()) {
        text = "&" + entity_;
        if (semicolon) text.push_back(';');
    }
    entity_.clear();
    PutDecoded(text);
}

void HtmlTokenizer::AttributeStart() {
    attributeName_.clear();
    capture_ = false;
}

void HtmlTokenizer::AttributeChar(char c) {
    if (!capture_) return;
    // Past the bound the value is only marked, so memory stays fixed, and TakeMailto then ignores
    // it.
    if (href_.size() >= kMaxHref) {
        hrefTooLong_ = true;
        return;
    }
    href_.push_back(c);
}

void HtmlTokenizer::StartTag(bool end) {
    endTag_ = end;
    tagName_.clear();
    attributeName_.clear();
    href_.clear();
    hrefTooLong_ = false;
    capture_ = false;
}

void HtmlTokenizer::TakeMailto() {
    std::string_view href = href_;
    while (!href.empty() && IsSpace(href.front())) href.remove_prefix(1);
    constexpr std::string_view kScheme = "mailto:";
    if (hrefTooLong_ || href.size() < kScheme.size()) return;
    for (std::size_t i = 0; i < kScheme.size(); ++i) {
        if (Lower(href[i]) != kScheme[i]) return;
    }
    href.remove_prefix(kScheme.size());
    href = href.substr(0, href.find('?'));
    const std::string addresses = PercentDecoded(href);
    if (ValidUtf8Length(addresses) != addresses.size()) return;
    // mailto:a@x.cn,b@y.cn names two addresses: one a line.
    out_.EndLine();
    for (char c : addresses) out_.Append(c == ',' ? '\n' : c);
    out_.EndLine();
}

void HtmlTokenizer::EndTag() {
    // Data is set first, so a reference still open goes to the text. Only a start tag of script or
    // style then enters raw text, which drops every byte up to its own end tag.
    state_ = State::Data;
    if (inEntity_) EntityEnd(false);
    if (!endTag_) TakeMailto();
    if (EndsLine(tagName_)) out_.EndLine();
    if (!endTag_ && (tagName_ == "script" || tagName_ == "style")) {
        closer_ = "</" + tagName_;
        matched_ = 0;
        state_ = State::RawText;
    }
}

void HtmlTokenizer::Step(char c) {
    // Branches that call Step again change state first, so the repeated byte is taken by another
    // state and the recursion stays shallow.
    if (inEntity_ && EntityChar(c)) return;
    switch (state_) {
        case State::Data:
            if (c == '<') {
                state_ = State::TagOpen;
            } else if (c == '&') {
                inEntity_ = true;
            } else {
                TextChar(c);
            }
            return;
        case State::TagOpen:
            if (c == '/') {
                state_ = State::EndTagOpen;
            } else if (c == '!') {
                markup_.clear();
                state_ = State::MarkupDeclaration;
            } else if (c == '?') {
                state_ = State::Bogus;
            } else if (IsAlpha(c)) {
                StartTag(false);
                state_ = State::TagName;
                Step(c);
            } else {
                // A '<' before anything but a letter, '/', '!' or '?' is text: "a<3" stays "a<3",
                // and the byte is stepped again in Data.
                state_ = State::Data;
                TextChar('<');
                Step(c);
            }
            return;
        case State::EndTagOpen:
            if (IsAlpha(c)) {
                StartTag(true);
                state_ = State::TagName;
                Step(c);
            } else if (c == '>') {
                // "</>" is dropped. A '</' before anything but a letter or '>' is skipped up to
                // the next '>'.
                state_ = State::Data;
            } else {
                state_ = State::Bogus;
            }
            return;
        case State::TagName:
        case State::AttributeName: {
            std::string& name = state_ == State::TagName ? tagName_ : attributeName_;
            // '/' ends a name, so "<br/>" yields "br". Bytes past kMaxName are dropped while the
            // name keeps its first 16.
            if (IsSpace(c) || c == '/') {
                state_ = State::AfterAttributeName;
            } else if (c == '=') {
                state_ = State::BeforeAttributeValue;
            } else if (c == '>') {
                EndTag();
            } else if (name.size() < kMaxName) {
                name.push_back(Lower(c));
            }
            return;
        }
        case State::AfterAttributeName:
            if (c == '=') {
                state_ = State::BeforeAttributeValue;
            } else if (c == '>') {
                EndTag();
            } else if (!IsSpace(c) && c != '/') {
                AttributeStart();
                state_ = State::AttributeName;
                Step(c);
            }
            return;
        case State::BeforeAttributeValue:
            if (IsSpace(c)) return;
            // Only an href of a start tag is captured. A second href in the same tag starts over,
            // so the last one counts.
            capture_ = attributeName_ == "href" && !endTag_;
            if (capture_) {
                href_.clear();
                hrefTooLong_ = false;
            }
            if (c == '"' || c == '\'') {
                quote_ = c;
                state_ = State::AttributeValueQuoted;
            } else if (c == '>') {
                EndTag();
            } else {
                state_ = State::AttributeValueUnquoted;
                Step(c);
            }
            return;
        case State::AttributeValueQuoted:
            if (c == quote_) {
                // Capture stops at the closing quote, so later attributes cannot add to the href.
                capture_ = false;
                state_ = State::AfterAttributeName;
            } else if (c == '&') {
                inEntity_ = true;
            } else {
                AttributeChar(c);
            }
            return;
        case State::AttributeValueUnquoted:
            if (IsSpace(c)) {
                capture_ = false;
                state_ = State::AfterAttributeName;
            } else if (c == '>') {
                capture_ = false;
                EndTag();
            } else if (c == '&') {
                inEntity_ = true;
            } else {
                AttributeChar(c);
            }
            return;
        case State::MarkupDeclaration:
            // Only "<!--" opens a comment. Any other "<!", such as a doctype, is skipped to the
            // next '>'. The byte that broke the match is stepped again, so "<!>" ends there.
            markup_.push_back(c);
            if (markup_ == "--") {
                dashes_ = 0;
                state_ = State::Comment;
            } else if (markup_ != "-") {
                state_ = State::Bogus;
                Step(c);
            }
            return;
        case State::Comment:
            // Closes at a '>' after two or more '-': "-->" and "--->" close, while "<!-->" does
            // not, its count being 0 at the '>'.
            if (c == '>' && dashes_ >= 2) {
                state_ = State::Data;
            } else {
                dashes_ = c == '-' ? dashes_ + 1 : 0;
            }
            return;
        case State::Bogus:
            if (c == '>') state_ = State::Data;
            return;
        case State::RawText:
            // Compares lowered bytes with "</script" or "</style". A mismatching '<' restarts the
            // match at 1, as in "</scr</script>". On a full match the rest is read as an end tag
            // whose name starts with the closer's, and its '>' returns to Data.
            if (Lower(c) == closer_[matched_]) {
                if (++matched_ == closer_.size()) {
                    StartTag(true);
                    tagName_ = closer_.substr(2);
                    state_ = State::TagName;
                }
            } else {
                matched_ = Lower(c) == closer_[0] ? 1 : 0;
            }
            return;
    }
}

}  // namespace lanxi::document
