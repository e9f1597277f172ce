// A PartSink that hands a part's inflated bytes to a parser (an XmlStream, a
// SheetDataScanner: anything with Feed) on another thread, so that
// inflating and parsing run side by side. The parser is used by that thread
// alone until Finish returns.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

#include "BatchPipeline.h"
#include "ZipPackage.h"

namespace lanxi::workbook {

struct PartChunk {
    std::string bytes;
    std::size_t used = 0;

    bool Empty() const { return used == 0; }
    void Clear() { used = 0; }
};

template <typename Parser>
class PartChunkPipe : public PartSink {
public:
    explicit PartChunkPipe(Parser& stream)
        : pipeline_(
              [&stream](const PartChunk& chunk) { stream.Feed(chunk.bytes.data(), chunk.used); }) {}

    char* Space(std::size_t size) override {
        if (chunk_.bytes.size() < size) chunk_.bytes.resize(size);
        return chunk_.bytes.data();
    }
    // Throws the stream's error, if it had one.
    void Filled(std::size_t size) override {
        chunk_.used = size;
        pipeline_.Submit(chunk_);
    }
    // Waits until the stream has parsed every byte; throws its error.
    void Finish() { pipeline_.Finish(chunk_); }

private:
    PartChunk chunk_;
    BatchPipeline<PartChunk> pipeline_;
};

// Inflates `part` on this thread into `parser` (Feed, Finish) on another.
// Faults are thrown in the order they stand in the part: the parser's
// before damage further on found by the inflater.
template <typename Parser>
void StreamPartThrough(const ZipPackage& package, const std::string& part, std::uint64_t limit,
                       const std::string& what, Parser& parser) {
    std::exception_ptr inflateError;
    std::exception_ptr parseError;
    {
        PartChunkPipe chunks(parser);
        try {
            package.Stream(part, limit, what, chunks);
        } catch (...) {
            inflateError = std::current_exception();
        }
        try {
            chunks.Finish();
            if (!inflateError) parser.Finish();
        } catch (...) {
            parseError = std::current_exception();
        }
    }
    if (parseError) std::rethrow_exception(parseError);
    if (inflateError) std::rethrow_exception(inflateError);
}

}  // namespace lanxi::workbook
