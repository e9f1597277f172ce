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
// text itself (long text reaches the handler in pieces). A tag is carried up
// to kCarryLimit; a longer one goes to expat, which holds tags whole too.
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
    static constexpr std::size_t kCarryLimit = 1024 * 1024;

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
    // Starts expat at `from`, the bytes before having been read here.
    void HandOver(const char* from, const char* end);

    XmlHandler& handler_;
    std::string what_;
    Stage stage_ = Stage::Prolog;
    std::string carry_;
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
    std::string text_;
    std::optional<XmlStream> expat_;
};

}  // namespace lanxi::workbook
