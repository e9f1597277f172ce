// A document's text on its way to the extractors. It is kept in memory up
// to a bound and past it in an unnamed temporary file (in $TMPDIR, or
// /tmp), so that a document of any size costs bounded memory; the
// extractors then read it as they read a text file, their read-back of long
// local parts included, and find exactly the items that the same text saved
// as a UTF-8 file gives.
//
// A zero byte would end the text for the extractors: one that a reader hands
// on becomes a line end, so that the text after it is still read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/UniqueFd.h"
#include "document/readers/TextSink.h"
#include "extract/ItemSink.h"

namespace lanxi::document {

class TextSpool : public TextSink {
public:
    static constexpr std::size_t kDefaultMemory = 16 * 1024 * 1024;

    explicit TextSpool(std::size_t memoryBound = kDefaultMemory);

    // Throws DocumentError when the temporary file cannot be written.
    void Put(std::string_view utf8) override;

    std::uint64_t size() const { return size_; }
    bool spilled() const { return static_cast<bool>(file_); }

    // Runs the e-mail (or the mobile) extractor over the whole text, as UTF-8.
    void ExtractEmails(ItemSink& sink);
    void ExtractMobiles(ItemSink& sink);

private:
    void Spill();
    void WriteOut();
    template <class MakeExtractor>
    void Extract(MakeExtractor makeExtractor);

    std::size_t memoryBound_;
    std::string buffer_;  // the whole text, or what waits to be written to file_
    UniqueFd file_;
    std::uint64_t size_ = 0;
};

}  // namespace lanxi::document
