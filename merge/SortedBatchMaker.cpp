#include "SortedBatchMaker.h"

#include "LongLineComparer.h"
#include "MergeError.h"
#include "base/TextLines.h"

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

void SortedBatchMaker::Make(SortedBatch& batch, const LineCollator& collator,
                            SimpleTextKeys& simpleKeys) {
    batch.lines.clear();
    batch.keys.clear();
    batch.bytesRead = 0;
    batch.end = false;
    batch.failure = nullptr;
    try {
        if (!stream_.Next()) {
            batch.end = true;
            if (const auto& failure = stream_.outcome().failure) {
                throw MergeError(failure->path, failure->reason);
            }
        }
        const std::vector<TextEncoding>& encodings = stream_.outcome().encodings;
        if (!encodings.empty()) batch.encoding = encodings.front();
        if (batch.end) return;
        batch.bytes.assign(stream_.chunk());
        batch.bytesRead = batch.bytes.size();
        const std::string_view text = TextBeforeZero(batch.bytes);
        // A line is read in the encoding of the last input part begun at or
        // before it (CutLines' rule; this stream has one input).
        const std::vector<EncodedPart>& parts = stream_.parts();
        std::size_t nextPart = 0;
        TextEncoding encoding = TextEncoding::CodePage936;
        ForEachLine(text, [&](std::size_t start, std::size_t length) {
            while (nextPart < parts.size() && parts[nextPart].start <= start) {
                encoding = parts[nextPart++].encoding;
            }
            AddLine(batch, {text.substr(start, length), encoding}, start, collator, simpleKeys);
        });
    } catch (...) {
        batch.end = true;
        batch.lines.clear();
        batch.failure = std::current_exception();
    }
}

void SortedBatchMaker::AddLine(SortedBatch& batch, EncodedLine encoded, std::size_t start,
                               const LineCollator& collator, SimpleTextKeys& simpleKeys) {
    SortedBatch::Line& line = batch.lines.emplace_back();
    line.start = start;
    line.length = encoded.bytes.size();
    line.encoding = encoded.encoding;
    line.keyStart = batch.keys.size();
    if (IsLongLine(encoded)) return;
    const std::size_t room = SimpleTextKeys::MaxKeyBytes(encoded.bytes.size());
    if (key_.size() < room) key_.resize(room);
    std::size_t length = simpleKeys.KeyFromBytes(encoded.bytes, encoded.encoding, key_.data());
    line.simple = length != SimpleTextKeys::kNoKey;
    if (!line.simple) {
        decoder_.DecodeAll(encoded.bytes, encoded.encoding, LineDecoder::Form::Text, text_);
        line.simple = simpleKeys.Make(text_, key_);
        if (!line.simple) collator.SortKey(text_, key_);
        length = key_.size();
    }
    batch.keys.append(key_.data(), length);
    line.keyLength = length;
    line.prefix = PrefixOf({key_.data(), length});
}

}  // namespace lanxi
