// A purpose-built reader of a worksheet part's XML: it gives an XmlHandler
// the same events as XmlStream (expat) would, several times faster, on the
// XML that worksheets are made of.
//
// It reads start and end tags with attributes in either quote style,
// character data with the five predefined entities and character
// references, CR LF and attribute-value normalisation, UTF-8 (a BOM and an
// XML declaration of version 1.0 in UTF-8 at the start), and counts depth
// as XmlStream does. Anything else (comments, processing instructions,
// CDATA, a DOCTYPE, names outside ASCII, any other declaration, UTF-16, and
// every construct that may be malformed) it leaves to expat: it hands the
// rest of the part to an XmlStream told which elements are open, so that
// expat decides and reports it, and reads on from there at expat's speed.
// When that happens before the root element has been read, expat reads the
// part from its first byte. A cell in its usual plain form goes to the
// handler in one call (XmlHandler::PlainCell) instead of five.
// So what is refused, every event, and the reason, line number included,
// are expat's on any input.
//
// Bytes may arrive in chunks of any size: a token cut by a chunk end waits
// in a carry, which holds at most one tag or a few bytes of text, never the
// text itself (long text reaches the handler in pieces). A carried tag is
// read once its end has come, found by a search that goes over each byte
// once ('>' inside a quoted value does not end it), so a tag costs time in
// proportion to its size however it is cut. A tag longer than kXmlTagLimit
// fails as expat fails it, complete or still open that far from its '<'.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "XmlStream.h"

namespace lanxi::workbook {

class SheetDataScanner {
public:
    // `what` names the part in reasons, as for XmlStream.
    SheetDataScanner(XmlHandler& handler, std::string what);

    // Throw what XmlStream's would, for the same bytes.
    void Feed(const char* data, std::size_t size);
    void Finish();

    // Whether expat reads the part (from the start or from somewhere on).
    bool HandedOver() const { return expat_.has_value(); }

private:
    enum class Stage { Prolog, Content, Epilog };
    // How far a scan got: `at` is where it stopped; `handOver` whether expat
    // must go on from there (otherwise the bytes from `at` wait for more).
    struct Stop {
        const char* at;
        bool handOver;
    };

    // Reads what it can of [begin, end); `last` when no byte follows.
    // ScanCounting counts the lines read too.
    Stop ScanCounting(const char* begin, const char* end, bool last);
    Stop Scan(const char* begin, const char* end, bool last);
    Stop ScanProlog(const char* p, const char* end, bool last);
    Stop ScanContent(const char* p, const char* end, bool last);
    Stop ScanEpilog(const char* begin, const char* end, bool last);
    // At '<' + a name start: reads one start tag; returns past it, or nullptr
    // when it needs more bytes, or `p` to hand over.
    const char* StartTag(const char* p, const char* end);
    const char* EndTag(const char* p, const char* end);
    // At "<c": a whole plain cell (PlainCellTag) handed on at once; returns
    // past it, or nullptr when the cell is not in that form or not all
    // there: StartTag reads it then, as any other.
    const char* PlainCell(const char* p, const char* end);
    // At '&': appends the referenced character to `out`; returns past the
    // reference, nullptr when it needs more bytes, or `p` to hand over.
    static const char* Reference(const char* p, const char* end, std::string& out);
    // Whether the carry holds a tag's beginning.
    bool CarriesTag() const;
    // Past the end of the carried tag in [p, end): its '>' outside quoted
    // values, or a '<' (where it is malformed); nullptr when it goes on
    // past `end`. Goes on from where the last call stopped.
    const char* CarriedTagEnd(const char* p, const char* end);
    void ClearCarry();
    // Starts expat at `from`, the bytes before having been read here.
    void HandOver(const char* from, const char* end);

    XmlHandler& handler_;
    std::string what_;
    Stage stage_ = Stage::Prolog;
    std::string carry_;
    // How far CarriedTagEnd has looked into the carried tag, and in what.
    std::size_t tagSearched_ = 0;
    char tagQuote_ = 0;  // the quote of the value it stopped in, or 0
    bool tagEnded_ = false;
    std::uint64_t lines_ = 0;  // line ends read here, for expat's reasons
    // Before the root element: the bytes read so far, for expat to read again.
    std::string prolog_;
    // The qualified names of the open elements, one after another.
    std::string open_;
    std::vector<std::uint32_t> openEnds_;
    // One start tag's attributes, as expat lists them (name, value, ...,
    // nullptr), in attributeText_: name\0value\0...
    std::string attributeText_;
    std::vector<const char*> attributes_;
    std::vector<std::string_view> names_;  // a many-attribute tag's, sorted
    std::string text_;
    std::optional<XmlStream> expat_;
};

}  // namespace lanxi::workbook
