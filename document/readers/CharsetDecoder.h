// Text in a declared character set, decoded to UTF-8 piece by piece, the
// way mail parts and web pages name theirs. Labels are read as the web
// reads them: GB2312 and GBK as code page 936 (what pages labelled so hold
// in practice), ISO-8859-1 and ASCII as windows-1252.
#pragma once

#include <unicode/ucnv.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "TextSink.h"

namespace lanxi::document {

// The converter that a charset label such as "gb2312" or " UTF-8 " names, as
// ICU knows it; empty when the label names none ICU has.
std::string ConverterForCharset(std::string_view label);

// The converter to read a text with, and how many bytes of its byte order
// mark to skip: a byte order mark first, then `label` when it names a
// converter, then the program's own choice between UTF-8 and code page 936
// for text, from `start` (the text's first bytes; `moreFollows` when there
// are more).
struct ChosenCharset {
    std::string converter;
    std::size_t skip = 0;
};
ChosenCharset ChooseCharset(std::string_view start, bool moreFollows, std::string_view label);

class CharsetDecoder {
public:
    // Throws DocumentError when ICU has no converter of that name.
    explicit CharsetDecoder(const std::string& converter);
    ~CharsetDecoder();
    CharsetDecoder(const CharsetDecoder&) = delete;
    CharsetDecoder& operator=(const CharsetDecoder&) = delete;

    // Appends `bytes` decoded to `out`. A character cut by the end of `bytes`
    // is completed by the next call; `last` ends the text, and bytes that
    // are no character become U+FFFD.
    void Decode(std::string_view bytes, bool last, std::string& out);

private:
    UConverter* from_ = nullptr;
    UConverter* utf8_ = nullptr;
    std::unique_ptr<UChar[]> pivot_;
    UChar* pivotSource_ = nullptr;
    UChar* pivotTarget_ = nullptr;
};

// Reads `fd` from its start to its end (pread: its offset is left alone) in
// pieces, handing each to `take` with whether it is the last.
template <class Take>
void ReadPieces(int fd, Take take);

// Reads the whole of `fd` decoded to UTF-8, handing each piece to
// `take(utf8)`. The charset is chosen as ChooseCharset says, with the label
// `labelOf(start)` gives for the file's first bytes.
template <class LabelOf, class Take>
void ReadDecoded(int fd, LabelOf labelOf, Take take);

// Reads the whole of `fd` as text in `label`'s charset (chosen as
// ChooseCharset says) and puts it to `sink`, ending with '\n'.
void ReadCharsetText(int fd, std::string_view label, TextSink& sink);

// pread() of up to `n` bytes at `offset`, again after EINTR; throws
// DocumentError with the system's reason. Returns 0 at the end.
std::size_t ReadAt(int fd, char* out, std::size_t n, std::uint64_t offset);

template <class Take>
void ReadPieces(int fd, Take take) {
    constexpr std::size_t kPiece = 64 * 1024;
    std::string piece(kPiece, '\0');
    std::string next(kPiece, '\0');
    std::uint64_t offset = 0;
    std::size_t got = ReadAt(fd, piece.data(), kPiece, offset);
    offset += got;
    // One piece ahead, so that the last piece is known as the last.
    while (true) {
        const std::size_t more = got == 0 ? 0 : ReadAt(fd, next.data(), kPiece, offset);
        offset += more;
        take(std::string_view(piece.data(), got), more == 0);
        if (more == 0) return;
        piece.swap(next);
        got = more;
    }
}

template <class LabelOf, class Take>
void ReadDecoded(int fd, LabelOf labelOf, Take take) {
    std::unique_ptr<CharsetDecoder> decoder;
    std::string utf8;
    ReadPieces(fd, [&](std::string_view piece, bool last) {
        if (!decoder) {
            const ChosenCharset chosen = ChooseCharset(piece, !last, labelOf(piece));
            decoder = std::make_unique<CharsetDecoder>(chosen.converter);
            piece.remove_prefix(std::min(chosen.skip, piece.size()));
        }
        utf8.clear();
        decoder->Decode(piece, last, utf8);
        take(std::string_view(utf8));
    });
}

}  // namespace lanxi::document
