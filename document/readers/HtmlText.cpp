/*
 * Finds the charset an HTML page declares in a <meta> tag, and reads the page through ReadDecoded.
 * Each decoded UTF-8 piece goes to an HtmlTokenizer, which writes to a SinkBuffer over the sink. A
 * charset the caller passes wins over the page's declaration when ICU knows it.
 */
#include "HtmlText.h"

#include <string>

#include "CharsetDecoder.h"
#include "HtmlTokenizer.h"
#include "SinkBuffer.h"

namespace lanxi::document {
namespace {

// Only the first 8 KiB of the page's first piece are searched for a declaration.
constexpr std::size_t kDeclarationBytes = 8 * 1024;

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string LowerCopy(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = Lower(c);
    return lower;
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '/';
}

// The charset named after "charset=" in a content attribute's value.
std::string CharsetOfContent(std::string_view content) {
    // Expects `content` already lowered. For "text/html; charset = gbk" it skips the spaces, the
    // '=' and any quote, then takes "gbk" up to the next space, ';', tab or quote.
    const std::size_t at = content.find("charset");
    if (at == std::string_view::npos) return {};
    std::size_t i = at + 7;
    while (i < content.size() && (content[i] == ' ' || content[i] == '\t')) ++i;
    if (i == content.size() || content[i] != '=') return {};
    ++i;
    while (i < content.size() && (content[i] == ' ' || content[i] == '"' || content[i] == '\''))
        ++i;
    const std::size_t end = content.find_first_of(" ;\"'\t", i);
    return std::string(content.substr(i, end == std::string_view::npos ? end : end - i));
}

// The charset a <meta> tag's attributes declare; `tag` runs from after
// "<meta" to before its '>'.
std::string CharsetOfMeta(std::string_view tag) {
    // An attribute named charset returns its value at once, as written, wherever it stands. A
    // content attribute is only kept, lowered, and read after every attribute has been seen.
    std::size_t i = 0;
    std::string content;
    while (i < tag.size()) {
        while (i < tag.size() && IsSpace(tag[i])) ++i;
        const std::size_t nameStart = i;
        while (i < tag.size() && !IsSpace(tag[i]) && tag[i] != '=') ++i;
        const std::string name = LowerCopy(tag.substr(nameStart, i - nameStart));
        while (i < tag.size() && tag[i] == ' ') ++i;
        std::string_view value;
        if (i < tag.size() && tag[i] == '=') {
            ++i;
            while (i < tag.size() && tag[i] == ' ') ++i;
            if (i < tag.size() && (tag[i] == '"' || tag[i] == '\'')) {
                const char quote = tag[i++];
                const std::size_t end = tag.find(quote, i);
                value = tag.substr(i, end == std::string_view::npos ? end : end - i);
                i = end == std::string_view::npos ? tag.size() : end + 1;
            } else {
                const std::size_t start = i;
                while (i < tag.size() && !IsSpace(tag[i])) ++i;
                value = tag.substr(start, i - start);
            }
        }
        if (name == "charset") return std::string(value);
        if (name == "content") content = LowerCopy(value);
        // Moves on a byte when this pass took nothing, so the loop always ends.
        if (name.empty() && i == nameStart) ++i;
    }
    return CharsetOfContent(content);
}

}  // namespace

std::string DeclaredHtmlCharset(std::string_view start) {
    start = start.substr(0, kDeclarationBytes);
    // Lowering keeps every byte at its offset, so positions found in `lower` also cut the original
    // text.
    const std::string lower = LowerCopy(start);
    for (std::size_t at = lower.find("<meta"); at != std::string::npos;
         at = lower.find("<meta", at + 5)) {
        const std::size_t end = lower.find('>', at);
        // A "<meta" whose '>' is not inside the window ends the search.
        if (end == std::string::npos) break;
        std::string charset = CharsetOfMeta(std::string_view(start).substr(at + 5, end - at - 5));
        if (charset.empty()) continue;
        // A declaration readable as ASCII cannot be true of UTF-16.
        if (LowerCopy(charset).starts_with("utf-16")) return "UTF-8";
        return charset;
    }
    return {};
}

void ReadHtmlText(int fd, TextSink& sink) {
    ReadHtmlText(fd, sink, {});
}

void ReadHtmlText(int fd, TextSink& sink, std::string_view charset) {
    SinkBuffer out(sink);
    HtmlTokenizer tokenizer(out);
    ReadDecoded(
        fd,
        [charset](std::string_view start) {
            // Runs once, on the first piece. ChooseCharset still puts a byte order mark before
            // whichever label this returns.
            return ConverterForCharset(charset).empty() ? DeclaredHtmlCharset(start)
                                                        : std::string(charset);
        },
        [&tokenizer](std::string_view utf8) { tokenizer.Feed(utf8); });
    // Finish writes out a pending '<' or reference before Flush hands the buffered text to the
    // sink.
    tokenizer.Finish();
    out.Flush();
}

}  // namespace lanxi::document
