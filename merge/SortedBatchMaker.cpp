#include "SortedBatchMaker.h"

#include "LongLineComparer.h"
#include "MergeError.h"

namespace lanxi {
namespace {

std::uint64_t PrefixOf(std::string_view key) {
    std::uint64_t prefix = 0;
    for (std::size_t i = 0; i < 8; ++i) {
        prefix = prefix << 8 | (i < key.size() ? static_cast<unsigned char>(key[i]) : 0u);
    }
    return prefix;
}

}  // namespace

SortedBatchMaker::SortedBatchMaker(std::string path, std::size_t chunkBytes,
                                   std::size_t longestLine)
    : path_(path), stream_({std::move(path)}, chunkBytes) {
    stream_.SetLongestLine(
        longestLine,
        "无法合并：有一行长于 " + std::to_string(longestLine >> 20) + " MiB，合并可用的内存容不下");
}

SortedBatch SortedBatchMaker::Make(const LineCollator& collator, SimpleTextKeys& simpleKeys) {
    SortedBatch batch;
    try {
        if (!stream_.Next()) {
            batch.end = true;
            if (const auto& failure = stream_.outcome().failure) {
                throw MergeError(failure->path, failure->reason);
            }
        }
        const std::vector<TextEncoding>& encodings = stream_.outcome().encodings;
        if (!encodings.empty()) batch.encoding = encodings.front();
        if (batch.end) return batch;
        batch.bytes.assign(stream_.chunk());
        batch.bytesRead = batch.bytes.size();
        const std::string_view chunk = batch.bytes;
        const std::vector<LineEntry> entries = CutLines(chunk, stream_.parts());
        batch.lines.reserve(entries.size());
        for (const LineEntry& entry : entries) {
            SortedBatch::Line line;
            const EncodedLine encoded = entry.Encoded(chunk);
            line.start = entry.Start();
            line.length = encoded.bytes.size();
            line.encoding = encoded.encoding;
            line.keyStart = batch.keys.size();
            if (!IsLongLine(encoded)) {
                line.simple = simpleKeys.MakeFromBytes(encoded.bytes, encoded.encoding, key_);
                if (!line.simple) {
                    decoder_.DecodeAll(encoded.bytes, encoded.encoding, LineDecoder::Form::Text,
                                       text_);
                    line.simple = simpleKeys.Make(text_, key_);
                    if (!line.simple) collator.SortKey(text_, key_);
                }
                batch.keys += key_;
                line.keyLength = key_.size();
                line.prefix = PrefixOf(key_);
            }
            batch.lines.push_back(line);
        }
    } catch (...) {
        batch.end = true;
        batch.lines.clear();
        batch.failure = std::current_exception();
    }
    return batch;
}

}  // namespace lanxi
