#include "SinkBuffer.h"

namespace lanxi::document {
namespace {

// The length of the start of `text` that ends between characters: a lead
// byte near the end whose continuation bytes have not all come is held back.
std::size_t WholeLength(const std::string& text) {
    const std::size_t n = text.size();
    for (std::size_t back = 1; back <= 4 && back <= n; ++back) {
        const auto c = static_cast<unsigned char>(text[n - back]);
        if ((c & 0xC0) == 0x80) continue;  // a continuation byte: look further back
        std::size_t length = 1;
        if (c >= 0xF0) {
            length = 4;
        } else if (c >= 0xE0) {
            length = 3;
        } else if (c >= 0xC0) {
            length = 2;
        }
        return back < length ? n - back : n;
    }
    return n;
}

}  // namespace

void SinkBuffer::EndLine() {
    const char last = text_.empty() ? last_ : text_.back();
    if (last != '\n') Append('\n');
}

void SinkBuffer::PutWhole() {
    const std::size_t whole = WholeLength(text_);
    if (whole == 0) return;
    sink_.Put(std::string_view(text_).substr(0, whole));
    last_ = text_[whole - 1];
    text_.erase(0, whole);
}

void SinkBuffer::Flush() {
    PutWhole();
    text_.clear();
}

}  // namespace lanxi::document
