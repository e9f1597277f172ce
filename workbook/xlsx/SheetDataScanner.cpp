#include "SheetDataScanner.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "base/TextEncoding.h"
#include "workbook/sheet/Limits.h"
#include "workbook/sheet/WorkbookError.h"

namespace lanxi::workbook {

namespace {

// Byte classes. Names are ASCII only here (a colon may not begin one,
// though expat would take it): whatever else expat must judge.
enum : std::uint8_t {
    kNameStart = 1,
    kNameChar = 2,
    kSpace = 4,
    kPlainText = 8,   // character data as it stands
    kPlainValue = 16  // an attribute value's byte as it stands
};

constexpr std::array<std::uint8_t, 256> MakeClasses() {
    std::array<std::uint8_t, 256> classes{};
    for (int c = 0x20; c < 0x80; ++c) classes[c] = kPlainText | kPlainValue;
    for (int c = 'a'; c <= 'z'; ++c) classes[c] |= kNameStart | kNameChar;
    for (int c = 'A'; c <= 'Z'; ++c) classes[c] |= kNameStart | kNameChar;
    for (int c = '0'; c <= '9'; ++c) classes[c] |= kNameChar;
    classes['_'] |= kNameStart | kNameChar;
    classes[':'] |= kNameChar;
    classes['.'] |= kNameChar;
    classes['-'] |= kNameChar;
    // "]]>" may not stand in character data.
    for (char c : {'<', '&', ']'}) classes[static_cast<unsigned char>(c)] &= ~kPlainText;
    for (char c : {'<', '&'}) classes[static_cast<unsigned char>(c)] &= ~kPlainValue;
    classes['\t'] = kSpace | kPlainText;
    classes['\n'] = kSpace | kPlainText;
    classes['\r'] = kSpace;
    classes[' '] |= kSpace;
    return classes;
}

constexpr std::array<std::uint8_t, 256> kClasses = MakeClasses();

bool Is(char c, std::uint8_t what) {
    return (kClasses[static_cast<unsigned char>(c)] & what) != 0;
}

// Past the run of printable ASCII bytes (0x20 to 0x7F) from `p` that are
// none of a, b, c: eight bytes at a time where eight remain. In each test
// below a borrow only reaches bytes past one the test flags, so the lowest
// flag of all is the run's end.
template <char A, char B, char C>
const char* AsciiRunEnd(const char* p, const char* end) {
    constexpr std::uint64_t kOnes = 0x0101010101010101;
    constexpr std::uint64_t kHigh = 0x8080808080808080;
    const auto zeroAt = [](std::uint64_t x) { return (x - kOnes) & ~x & kHigh; };
    for (; end - p >= 8; p += 8) {
        std::uint64_t v;
        std::memcpy(&v, p, sizeof v);
        static_assert(std::endian::native == std::endian::little);
        const std::uint64_t stop = (v & kHigh) | ((v - 0x20 * kOnes) & ~v & kHigh) |
                                   zeroAt(v ^ (kOnes * static_cast<std::uint8_t>(A))) |
                                   zeroAt(v ^ (kOnes * static_cast<std::uint8_t>(B))) |
                                   zeroAt(v ^ (kOnes * static_cast<std::uint8_t>(C)));
        if (stop != 0) return p + std::countr_zero(stop) / 8;
    }
    for (; p < end; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (c < 0x20 || c >= 0x80 || c == A || c == B || c == C) break;
    }
    return p;
}

const char* SkipSpace(const char* p, const char* end) {
    while (p < end && Is(*p, kSpace)) ++p;
    return p;
}

const char* SkipName(const char* p, const char* end) {
    while (p < end && Is(*p, kNameChar)) ++p;
    return p;
}

std::string_view Local(const char* begin, const char* end) {
    const char* local = begin;
    for (const char* p = begin; p < end; ++p) {
        if (*p == ':') local = p + 1;
    }
    return std::string_view(local, static_cast<std::size_t>(end - local));
}

// The length of the UTF-8 character at p when it is one expat takes, 0 when
// it may not be (U+FFFE and U+FFFF among them), -1 when it is cut at `end`.
int Utf8Length(const char* p, const char* end) {
    const Utf8Character character = ReadUtf8Character(reinterpret_cast<const unsigned char*>(p),
                                                      static_cast<std::size_t>(end - p));
    if (character.cut) return -1;
    if (character.codePoint == 0xFFFE || character.codePoint == 0xFFFF) return 0;
    return static_cast<int>(character.length);
}

// A character reference's digits ("65", "x41") -> its character, when it is
// one XML allows; 0 otherwise.
std::uint32_t CharacterNumber(std::string_view digits) {
    const bool hex = !digits.empty() && digits[0] == 'x';
    if (hex) digits.remove_prefix(1);
    if (digits.empty()) return 0;
    std::uint32_t code = 0;
    for (char c : digits) {
        std::uint32_t digit = 0;
        if (c >= '0' && c <= '9') {
            digit = static_cast<std::uint32_t>(c - '0');
        } else if (hex && c >= 'a' && c <= 'f') {
            digit = static_cast<std::uint32_t>(c - 'a' + 10);
        } else if (hex && c >= 'A' && c <= 'F') {
            digit = static_cast<std::uint32_t>(c - 'A' + 10);
        } else {
            return 0;
        }
        code = code * (hex ? 16 : 10) + digit;
        if (code > 0x10FFFF) return 0;
    }
    const bool allowed = code == 0x9 || code == 0xA || code == 0xD ||
                         (code >= 0x20 && code <= 0xD7FF) || (code >= 0xE000 && code <= 0xFFFD) ||
                         code >= 0x10000;
    return allowed ? code : 0;
}

// The one XML declaration read here; any other goes to expat.
bool PlainDeclaration(std::string_view declaration) {
    // "<?xml" ... "?>"
    std::string_view rest = declaration.substr(5, declaration.size() - 7);
    const auto space = [](char c) { return Is(c, kSpace); };
    std::string_view names[] = {"version", "encoding", "standalone"};
    std::size_t next = 0;
    bool sawVersion = false;
    for (;;) {
        std::size_t i = 0;
        while (i < rest.size() && space(rest[i])) ++i;
        if (i == rest.size()) return sawVersion;
        if (i == 0) return false;
        rest.remove_prefix(i);
        std::size_t nameEnd = 0;
        while (nameEnd < rest.size() && rest[nameEnd] >= 'a' && rest[nameEnd] <= 'z') ++nameEnd;
        const std::string_view name = rest.substr(0, nameEnd);
        while (next < 3 && names[next] != name) ++next;
        if (next == 3 || (next > 0 && !sawVersion)) return false;
        i = nameEnd;
        while (i < rest.size() && space(rest[i])) ++i;
        if (i == rest.size() || rest[i] != '=') return false;
        ++i;
        while (i < rest.size() && space(rest[i])) ++i;
        if (i == rest.size() || (rest[i] != '"' && rest[i] != '\'')) return false;
        const std::size_t close = rest.find(rest[i], i + 1);
        if (close == std::string_view::npos) return false;
        const std::string_view value = rest.substr(i + 1, close - i - 1);
        if (next == 0) {
            if (value != "1.0") return false;
            sawVersion = true;
        } else if (next == 1) {
            if (value.size() != 5) return false;
            for (std::size_t k = 0; k < 5; ++k) {
                char c = value[k];
                if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
                if (c != "UTF-8"[k]) return false;
            }
        } else if (value != "yes" && value != "no") {
            return false;
        }
        ++next;
        rest.remove_prefix(close + 1);
    }
}

// An attribute's name, in a list that holds each name's copy right before
// its value's: name\0value\0.
std::string_view NameAt(const std::vector<const char*>& attributes, std::size_t i) {
    return std::string_view(attributes[i],
                            static_cast<std::size_t>(attributes[i + 1] - attributes[i] - 1));
}

// Up to this many attributes, each new name is compared with those before.
constexpr std::size_t kFewAttributes = 8;

constexpr std::size_t kPrologLimit = 4096;
// A reference longer than this goes to expat (leading zeros may make one so).
constexpr std::size_t kReferenceLimit = 32;

}  // namespace

SheetDataScanner::SheetDataScanner(XmlHandler& handler, std::string what)
    : handler_(handler), what_(std::move(what)) {}

void SheetDataScanner::Feed(const char* data, std::size_t size) {
    if (expat_) return expat_->Feed(data, size);
    const char* const first = data;
    const char* const end = data + size;
    // The carried token is completed from the head of `data`, and the rest
    // read where it lies, not copied. A tag is read once its end has come;
    // what else is carried (a cut reference, say) is read again at each '>'
    // that comes, a few bytes on at most.
    while (!carry_.empty() && data < end) {
        const char* take = nullptr;
        if (CarriesTag() && !tagEnded_) {
            if (tagSearched_ < carry_.size()) {
                // What was carried at once: looked over once.
                const char* carried = carry_.data();
                tagEnded_ = CarriedTagEnd(carried + std::max<std::size_t>(tagSearched_, 1),
                                          carried + carry_.size()) != nullptr;
                tagSearched_ = carry_.size();
            }
            if (!tagEnded_) {
                const char* tagEnd = CarriedTagEnd(data, end);
                take = tagEnd == nullptr ? end : tagEnd;
                carry_.append(data, take);
                tagSearched_ = carry_.size();
                data = take;
                if (tagEnd == nullptr) {
                    if (carry_.size() > kXmlTagLimit) throw WorkbookError(TagTooLongReason(what_));
                    return;
                }
                tagEnded_ = true;
            }
        }
        if (take == nullptr) {
            // Ended, or not a tag (or the scan wanted a few bytes more).
            const void* close = std::memchr(data, '>', static_cast<std::size_t>(end - data));
            take = close == nullptr ? end : static_cast<const char*>(close) + 1;
            carry_.append(data, take);
            data = take;
        }
        const char* begin = carry_.data();
        const Stop stop = ScanCounting(begin, begin + carry_.size(), false);
        if (stop.handOver) {
            HandOver(stop.at, begin + carry_.size());
            ClearCarry();
            return expat_->Feed(data, static_cast<std::size_t>(end - data));
        }
        const std::size_t rest = carry_.size() - static_cast<std::size_t>(stop.at - begin);
        if (rest <= static_cast<std::size_t>(take - first)) {
            // What waits came with `data`: read on from there.
            data -= rest;
            ClearCarry();
        } else if (stop.at != begin) {
            const std::string waiting(stop.at, begin + carry_.size());
            ClearCarry();
            carry_ = waiting;
        }
    }
    if (data == end) return;
    const Stop stop = ScanCounting(data, end, false);
    if (stop.handOver) {
        HandOver(stop.at, end);
    } else {
        ClearCarry();
        carry_.assign(stop.at, end);
    }
}

bool SheetDataScanner::CarriesTag() const {
    return carry_.size() >= 2 && carry_[0] == '<' &&
           (carry_[1] == '/' || Is(carry_[1], kNameStart));
}

const char* SheetDataScanner::CarriedTagEnd(const char* p, const char* end) {
    // An end tag has no values: a quote in one is an error the scan finds.
    const bool values = carry_[1] != '/';
    for (; p < end; ++p) {
        const char c = *p;
        if (c == '<') return p + 1;
        if (tagQuote_ != 0) {
            if (c == tagQuote_) tagQuote_ = 0;
        } else if (c == '>') {
            return p + 1;
        } else if (values && (c == '"' || c == '\'')) {
            tagQuote_ = c;
        }
    }
    return nullptr;
}

void SheetDataScanner::ClearCarry() {
    carry_.clear();
    tagSearched_ = 0;
    tagQuote_ = 0;
    tagEnded_ = false;
}

void SheetDataScanner::Finish() {
    if (!expat_) {
        const char* begin = carry_.data();
        const char* end = begin + carry_.size();
        // Unclosed, cut or empty: expat says how, from where it would have
        // (a trailing CR, say, is its to count or not).
        const Stop stop =
            stage_ == Stage::Content ? Stop{begin, true} : ScanCounting(begin, end, true);
        if (!stop.handOver && stop.at == end && stage_ == Stage::Epilog) return;
        HandOver(stop.at, end);
        ClearCarry();
    }
    expat_->Finish();
}

void SheetDataScanner::HandOver(const char* from, const char* end) {
    expat_.emplace(handler_, what_);
    if (stage_ == Stage::Prolog) {
        // In one piece: expat tells the encoding from the first bytes, and
        // "\r" then "\0" is not what "\r\0" is to it.
        prolog_.append(from, end);
        from = end;
        expat_->Feed(prolog_.data(), prolog_.size());
        prolog_.clear();
        prolog_.shrink_to_fit();
    } else if (stage_ == Stage::Content) {
        std::string prefix;
        std::uint32_t begin = 0;
        for (std::uint32_t nameEnd : openEnds_) {
            prefix.push_back('<');
            prefix.append(open_, begin, nameEnd - begin);
            prefix.push_back('>');
            begin = nameEnd;
        }
        expat_->Resume(prefix, static_cast<std::uint32_t>(openEnds_.size()), lines_);
    } else {
        // After the root element: expat must know one was there.
        expat_->Resume("<a/>", 2, lines_);
    }
    if (from < end) expat_->Feed(from, static_cast<std::size_t>(end - from));
}

SheetDataScanner::Stop SheetDataScanner::ScanCounting(const char* begin, const char* end,
                                                      bool last) {
    const Stop stop = Scan(begin, end, last);
    // Line ends as expat counts them: CR LF, CR or LF (no scan stops
    // between the two).
    const auto length = static_cast<std::size_t>(stop.at - begin);
    // memchr, as line ends are few in most sheets.
    for (const void* p = std::memchr(begin, '\n', length); p != nullptr;) {
        ++lines_;
        const char* next = static_cast<const char*>(p) + 1;
        p = std::memchr(next, '\n', static_cast<std::size_t>(stop.at - next));
    }
    for (const void* p = std::memchr(begin, '\r', length); p != nullptr;) {
        const char* next = static_cast<const char*>(p) + 1;
        if (next == stop.at || *next != '\n') ++lines_;
        p = std::memchr(next, '\r', static_cast<std::size_t>(stop.at - next));
    }
    return stop;
}

SheetDataScanner::Stop SheetDataScanner::Scan(const char* begin, const char* end, bool last) {
    switch (stage_) {
        case Stage::Prolog:
            return ScanProlog(begin, end, last);
        case Stage::Content:
            return ScanContent(begin, end, last);
        case Stage::Epilog:
            break;
    }
    return ScanEpilog(begin, end, last);
}

SheetDataScanner::Stop SheetDataScanner::ScanProlog(const char* p, const char* end, bool last) {
    for (;;) {
        if (prolog_.size() > kPrologLimit) return {p, true};
        if (p == end) return {p, last};
        const bool atStart = prolog_.empty() || prolog_ == "\xEF\xBB\xBF";
        if (*p == '\xEF' && prolog_.empty()) {
            if (end - p < 3) return {p, last};
            if (p[1] != '\xBB' || p[2] != '\xBF') return {p, true};
            prolog_.append(p, 3);
            p += 3;
        } else if (Is(*p, kSpace)) {
            const char* spaceEnd = SkipSpace(p, end);
            // A CR may begin a CR LF: one line end, counted when whole.
            const bool cutCr = spaceEnd == end && !last && end[-1] == '\r';
            prolog_.append(p, spaceEnd - (cutCr ? 1 : 0));
            if (cutCr) return {end - 1, false};
            p = spaceEnd;
        } else if (*p != '<') {
            return {p, true};
        } else if (end - p < 2) {
            return {p, last};
        } else if (Is(p[1], kNameStart)) {
            return ScanContent(p, end, last);
        } else if (p[1] == '?' && atStart) {
            const std::size_t window =
                std::min<std::size_t>(static_cast<std::size_t>(end - p), kPrologLimit);
            const std::string_view head(p, window);
            const std::size_t close = head.find("?>");
            if (close == std::string_view::npos) return {p, last || window == kPrologLimit};
            const std::string_view declaration = head.substr(0, close + 2);
            if (declaration.size() < 7 || declaration.substr(0, 5) != "<?xml" ||
                !PlainDeclaration(declaration)) {
                return {p, true};
            }
            prolog_.append(declaration);
            p += declaration.size();
        } else {
            return {p, true};
        }
    }
}

SheetDataScanner::Stop SheetDataScanner::ScanEpilog(const char* begin, const char* end, bool last) {
    const char* p = SkipSpace(begin, end);
    // A CR may begin a CR LF: one line end, counted when whole.
    if (p == end && p > begin && !last && end[-1] == '\r') return {end - 1, false};
    return {p, p != end};
}

SheetDataScanner::Stop SheetDataScanner::ScanContent(const char* p, const char* end, bool last) {
    // A token cut at `end` waits for more, unless no more comes or it is
    // already too long to carry.
    const auto wait = [&](const char* at) {
        if (!last && static_cast<std::size_t>(end - at) > kXmlTagLimit) {
            throw WorkbookError(TagTooLongReason(what_));
        }
        return Stop{at, last};
    };
    while (p < end) {
        if (*p == '<') {
            if (end - p < 2) return wait(p);
            const char* next = nullptr;
            if (p[1] == '/') {
                next = EndTag(p, end);
            } else if (Is(p[1], kNameStart)) {
                if (p[1] == 'c') next = PlainCell(p, end);
                if (next == nullptr) next = StartTag(p, end);
            } else {
                return {p, true};
            }
            if (next == nullptr) return wait(p);
            if (next == p) return {p, true};
            p = next;
            if (stage_ == Stage::Epilog) return ScanEpilog(p, end, last);
            continue;
        }
        // Character data, handed on in runs between what must be replaced.
        const char* run = p;
        const auto flush = [&] {
            if (p > run) handler_.Text(std::string_view(run, static_cast<std::size_t>(p - run)));
        };
        while (p < end) {
            if (Is(*p, kPlainText)) {
                ++p;
                continue;
            }
            const char c = *p;
            if (c == '<') break;
            if (c == ']') {
                if (end - p >= 3) {
                    if (p[1] == ']' && p[2] == '>') {
                        flush();
                        return {p, true};
                    }
                } else if (!last && (end - p == 1 || p[1] == ']')) {
                    flush();
                    return wait(p);
                }
                ++p;
            } else if (static_cast<unsigned char>(c) >= 0x80) {
                const int length = Utf8Length(p, end);
                if (length <= 0) {
                    flush();
                    return length == 0 ? Stop{p, true} : wait(p);
                }
                p += length;
            } else if (c == '&') {
                flush();
                text_.clear();
                const char* next = Reference(p, end, text_);
                if (next == nullptr) return wait(p);
                if (next == p) return {p, true};
                handler_.Text(text_);
                p = run = next;
            } else if (c == '\r') {
                flush();
                if (end - p == 1 && !last) return wait(p);
                handler_.Text("\n");
                p += end - p > 1 && p[1] == '\n' ? 2 : 1;
                run = p;
            } else {
                flush();
                return {p, true};  // a control character
            }
        }
        flush();
    }
    return {p, last};
}

const char* SheetDataScanner::Reference(const char* p, const char* end, std::string& out) {
    const std::size_t window =
        std::min<std::size_t>(static_cast<std::size_t>(end - p), kReferenceLimit);
    const void* found = std::memchr(p + 1, ';', window - 1);
    if (found == nullptr) return window == kReferenceLimit ? p : nullptr;
    const char* semicolon = static_cast<const char*>(found);
    const std::string_view name(p + 1, static_cast<std::size_t>(semicolon - p - 1));
    if (!name.empty() && name[0] == '#') {
        const std::uint32_t code = CharacterNumber(name.substr(1));
        if (code == 0) return p;
        AppendUtf8(out, code);
    } else if (name == "amp") {
        out.push_back('&');
    } else if (name == "lt") {
        out.push_back('<');
    } else if (name == "gt") {
        out.push_back('>');
    } else if (name == "quot") {
        out.push_back('"');
    } else if (name == "apos") {
        out.push_back('\'');
    } else {
        return p;
    }
    return semicolon + 1;
}

const char* SheetDataScanner::PlainCell(const char* p, const char* end) {
    if (openEnds_.empty()) return nullptr;  // inside the root only
    PlainCellTag tag;
    const char* q = p + 2;
    unsigned seen = 0;
    for (;;) {
        if (q == end) return nullptr;
        if (*q == '>') break;
        if (*q != ' ') return nullptr;
        while (q < end && *q == ' ') ++q;
        if (end - q < 3) return nullptr;
        if (*q == '>') break;
        const char name = *q;
        const unsigned bit = name == 'r' ? 1u : name == 's' ? 2u : name == 't' ? 4u : 0u;
        if (bit == 0 || (seen & bit) != 0 || q[1] != '=' || q[2] != '"') return nullptr;
        seen |= bit;
        const char* value = q + 3;
        q = value;
        q = AsciiRunEnd<'<', '&', '"'>(q, end);
        if (q == end || *q != '"') return nullptr;
        tag.attributes[tag.count++] = {
            name, std::string_view(value, static_cast<std::size_t>(q - value))};
        ++q;
    }
    if (static_cast<std::size_t>(q - p) >= kXmlTagLimit) return nullptr;
    // "><v>", or an inline string's text as writers that stream rows store
    // it. Literals, so that each comparison is a few instructions.
    const auto at = [&q, end](std::string_view bytes) {
        return static_cast<std::size_t>(end - q) >= bytes.size() &&
               std::memcmp(q, bytes.data(), bytes.size()) == 0;
    };
    if (at("><v>")) {
        q += 4;
    } else if (at("><is><t>")) {
        q += 8;
        tag.value = PlainCellTag::Value::InlineText;
    } else if (at("><is><t xml:space=\"preserve\">")) {
        q += 29;
        tag.value = PlainCellTag::Value::InlinePreservedText;
    } else {
        return nullptr;
    }
    const bool inlineText = tag.value != PlainCellTag::Value::V;
    // With room for its elements below the depth limit: <c>, <v> or <is>, <t>.
    if (openEnds_.size() + (inlineText ? 3 : 2) > kXmlDepthLimit) return nullptr;
    const char* value = q;
    // Text as it stands: no line end (lines are counted elsewhere), no
    // reference, and UTF-8 that expat takes.
    for (;;) {
        q = AsciiRunEnd<'<', '&', ']'>(q, end);
        if (q == end || static_cast<unsigned char>(*q) < 0x80) break;
        const int length = Utf8Length(q, end);
        if (length <= 0) return nullptr;
        q += length;
    }
    if (!(inlineText ? at("</t></is></c>") : at("</v></c>"))) return nullptr;
    handler_.PlainCell(tag, std::string_view(value, static_cast<std::size_t>(q - value)));
    return q + (inlineText ? 13 : 8);
}

const char* SheetDataScanner::StartTag(const char* p, const char* end) {
    // Expat counts this element's depth before its handler sees it.
    if (openEnds_.size() >= kXmlDepthLimit) return p;
    // Names and values, each NUL-ended, never take more room than the tag
    // (name="value" has three bytes beside them, a reference is longer than
    // its character), so they are written without a bound check.
    const std::size_t room = static_cast<std::size_t>(end - p) + 1;
    if (attributeText_.size() < room)
        attributeText_.resize(std::max(room, 2 * attributeText_.size()));
    char* const text = attributeText_.data();
    char* out = text;
    attributes_.clear();
    const char* nameEnd = SkipName(p + 2, end);
    const char* q = nameEnd;
    bool empty = false;
    for (;;) {
        if (q == end) return nullptr;
        if (*q == '>') {
            ++q;
            break;
        }
        if (*q == '/') {
            if (end - q < 2) return nullptr;
            if (q[1] != '>') return p;
            q += 2;
            empty = true;
            break;
        }
        if (!Is(*q, kSpace)) return p;
        q = SkipSpace(q, end);
        if (q == end) return nullptr;
        if (*q == '>' || *q == '/') continue;
        if (!Is(*q, kNameStart)) return p;
        const char* name = q;
        q = SkipName(q, end);
        const std::size_t nameLength = static_cast<std::size_t>(q - name);
        if (attributes_.size() < 2 * kFewAttributes) {
            for (std::size_t i = 0; i < attributes_.size(); i += 2) {
                if (NameAt(attributes_, i) == std::string_view(name, nameLength)) return p;
            }
        }
        q = SkipSpace(q, end);
        if (q == end) return nullptr;
        if (*q != '=') return p;
        q = SkipSpace(q + 1, end);
        if (q == end) return nullptr;
        const char quote = *q;
        if (quote != '"' && quote != '\'') return p;
        ++q;
        attributes_.push_back(out);
        std::memcpy(out, name, nameLength);
        out += nameLength;
        *out++ = '\0';
        attributes_.push_back(out);
        for (;;) {
            while (q < end && Is(*q, kPlainValue) && *q != quote) *out++ = *q++;
            if (q == end) return nullptr;
            const char c = *q;
            if (c == quote) {
                ++q;
                break;
            }
            if (c == '&') {
                // A reference cut by the value's end is no reference.
                text_.clear();
                const char* next = Reference(q, end, text_);
                if (next == nullptr) return nullptr;
                if (next == q) return p;
                std::memcpy(out, text_.data(), text_.size());
                out += text_.size();
                q = next;
            } else if (c == '\t' || c == '\n') {
                *out++ = ' ';
                ++q;
            } else if (c == '\r') {
                // CR LF is one line end, so one space.
                if (end - q < 2) return nullptr;
                *out++ = ' ';
                q += q[1] == '\n' ? 2 : 1;
            } else if (static_cast<unsigned char>(c) >= 0x80) {
                const int length = Utf8Length(q, end);
                if (length < 0) return nullptr;
                if (length == 0) return p;
                std::memcpy(out, q, static_cast<std::size_t>(length));
                out += length;
                q += length;
            } else {
                return p;  // '<' or a control character
            }
        }
        *out++ = '\0';
    }
    // The names after the first few are compared sorted, not each with all.
    if (attributes_.size() > 2 * kFewAttributes) {
        names_.clear();
        for (std::size_t i = 0; i < attributes_.size(); i += 2)
            names_.push_back(NameAt(attributes_, i));
        std::sort(names_.begin(), names_.end());
        if (std::adjacent_find(names_.begin(), names_.end()) != names_.end()) return p;
    }
    if (static_cast<std::size_t>(q - p) > kXmlTagLimit)
        throw WorkbookError(TagTooLongReason(what_));
    attributes_.push_back(nullptr);

    const std::string_view local = Local(p + 1, nameEnd);
    if (stage_ == Stage::Prolog) {
        stage_ = Stage::Content;
        prolog_.clear();
    }
    if (!empty) {
        open_.append(p + 1, nameEnd);
        openEnds_.push_back(static_cast<std::uint32_t>(open_.size()));
    }
    handler_.StartElement(local, attributes_.data());
    if (empty) {
        handler_.EndElement(local);
        if (openEnds_.empty()) stage_ = Stage::Epilog;
    }
    return q;
}

const char* SheetDataScanner::EndTag(const char* p, const char* end) {
    if (end - p < 3) return nullptr;
    if (!Is(p[2], kNameStart)) return p;
    const char* nameEnd = SkipName(p + 2, end);
    const char* q = SkipSpace(nameEnd, end);
    if (q == end) return nullptr;
    if (*q != '>') return p;
    const std::uint32_t begin = openEnds_.size() > 1 ? openEnds_[openEnds_.size() - 2] : 0;
    const std::string_view name(p + 2, static_cast<std::size_t>(nameEnd - p - 2));
    if (name != std::string_view(open_).substr(begin)) return p;
    if (static_cast<std::size_t>(q + 1 - p) > kXmlTagLimit) {
        throw WorkbookError(TagTooLongReason(what_));
    }
    open_.resize(begin);
    openEnds_.pop_back();
    handler_.EndElement(Local(p + 2, nameEnd));
    if (openEnds_.empty()) stage_ = Stage::Epilog;
    return q + 1;
}

}  // namespace lanxi::workbook
