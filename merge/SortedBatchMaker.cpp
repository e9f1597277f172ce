/*
 * Turns each chunk the JoinedStream yields into a SortedBatch. Make resets the batch, copies the
 * chunk and cuts it into lines, giving each line the encoding of its part. For each line, AddLine
 * appends its key to the batch's key buffer and CheckOrder compares it with the line before. The
 * last line of each batch is copied into lastBytes_ and lastKey_, so the next batch's first line
 * can be checked across the chunk boundary. Cutting stops at the first out-of-order line, and any
 * exception becomes the batch's failure, so Make itself never throws.
 */
#include "SortedBatchMaker.h"

#include "LongLineComparer.h"
#include "MergeError.h"
#include "base/TextLines.h"

namespace lanxi {
namespace {

// Packs the key's first 8 bytes big-endian, padding with zeros: key "ab" gives 0x6162000000000000.
// Where two prefixes differ, their numeric order is the bytes' order.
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
    // The limit is shown in whole MiB, rounded down: 0x380000 bytes (3.5 MiB) shows as 3.
    stream_.SetLongestLine(
        longestLine,
        "无法合并：有一行长于 " + std::to_string(longestLine >> 20) + " MiB，合并可用的内存容不下");
}

void SortedBatchMaker::Make(SortedBatch& batch, const LineCollator& collator,
                            SimpleTextKeys& simpleKeys) {
    // Resets whatever a previous use set, while bytes and the vectors keep their capacity.
    // outOfOrderBy is only read when outOfOrderAt is set, so it is not reset.
    batch.lines.clear();
    batch.keys.clear();
    batch.bytesRead = 0;
    batch.end = false;
    batch.failure = nullptr;
    batch.outOfOrderAt = static_cast<std::size_t>(-1);
    try {
        // With no chunk left this is the end batch, and a stream failure becomes a MergeError
        // naming the file. The catch below turns that error into batch.failure.
        if (!stream_.Next()) {
            batch.end = true;
            if (const auto& failure = stream_.outcome().failure) {
                throw MergeError(failure->path, failure->reason);
            }
        }
        // The encoding is set before the end-batch return, so an empty input still reports one.
        const std::vector<TextEncoding>& encodings = stream_.outcome().encodings;
        if (!encodings.empty()) batch.encoding = encodings.front();
        if (batch.end) return;
        batch.bytes.assign(stream_.chunk());
        batch.bytesRead = batch.bytes.size();
        // bytesRead counts the whole chunk, but lines are cut only from the text TextBeforeZero
        // returns.
        const std::string_view text = TextBeforeZero(batch.bytes);
        // A line is read in the encoding of the last input part begun at or
        // before it (CutLines' rule; this stream has one input).
        const std::vector<EncodedPart>& parts = stream_.parts();
        // Lines arrive in increasing start order, so nextPart only moves forward through parts.
        std::size_t nextPart = 0;
        TextEncoding encoding = TextEncoding::CodePage936;
        ForEachLine(text, [&](std::size_t start, std::size_t length) {
            // After an out-of-order line, the rest of the chunk is skipped, so that line is the
            // batch's last and outOfOrderAt is its index.
            if (batch.outOfOrderAt != static_cast<std::size_t>(-1)) return;
            while (nextPart < parts.size() && parts[nextPart].start <= start) {
                encoding = parts[nextPart++].encoding;
            }
            AddLine(batch, {text.substr(start, length), encoding}, start, collator, simpleKeys);
            CheckOrder(batch, collator);
        });
        // Copies are needed because the batch is handed to the merge and later reused, and last_
        // must outlive it.
        if (!batch.lines.empty()) {
            const KeyedLine last = batch.Keyed(batch.lines.back());
            lastBytes_.assign(last.line.bytes);
            lastKey_.assign(last.key);
            last_ = {{lastBytes_, last.line.encoding}, lastKey_, last.prefix, last.simple};
            hasLast_ = true;
        }
    } catch (...) {
        // A failing batch is an end batch with no lines, so its taker meets the failure rather
        // than stale lines.
        batch.end = true;
        batch.lines.clear();
        batch.failure = std::current_exception();
    }
}

void SortedBatchMaker::AddLine(SortedBatch& batch, EncodedLine encoded, std::size_t start,
                               const LineCollator& collator, SimpleTextKeys& simpleKeys) {
    // keyStart is the current end of keys. A long line returns with keyLength 0 and simple false.
    SortedBatch::Line& line = batch.lines.emplace_back();
    line.start = start;
    line.length = encoded.bytes.size();
    line.encoding = encoded.encoding;
    line.keyStart = batch.keys.size();
    if (IsLongLine(encoded)) return;
    // key_ grows to the most a line of this length can need and never shrinks.
    const std::size_t room = SimpleTextKeys::MaxKeyBytes(encoded.bytes.size());
    if (key_.size() < room) key_.resize(room);
    // First a key straight from the bytes is tried. On kNoKey the line is decoded and
    // SimpleTextKeys tries the text. Only if that fails too is the collation's sort key used, and
    // then key_'s size is the key's length.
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

void SortedBatchMaker::CheckOrder(SortedBatch& batch, const LineCollator& collator) {
    const std::size_t count = batch.lines.size();
    // The input's very first line has nothing before it.
    if (count == 1 && !hasLast_) return;
    const KeyedLine current = batch.Keyed(batch.lines.back());
    // A batch's first line is checked against the previous batch's last, held in last_.
    const KeyedLine before = count > 1 ? batch.Keyed(batch.lines[count - 2]) : last_;
    // Made with the first collator given: the same one on every call.
    if (!order_) order_.emplace(collator);
    // Collation keys are made only if KeyedLineOrder asks, into two separate buffers so the pair
    // never shares storage.
    const int order = order_->Compare(current, before, [&] {
        return std::pair(CollationKeyOf(current, collator, collationKeyA_),
                         CollationKeyOf(before, collator, collationKeyB_));
    });
    // A merge's result has no duplicates, so 0 also counts as out of order.
    if (order <= 0) {
        batch.outOfOrderAt = count - 1;
        batch.outOfOrderBy = order;
    }
}

std::string_view SortedBatchMaker::CollationKeyOf(const KeyedLine& line,
                                                  const LineCollator& collator, std::string& key) {
    // A collation line's key already is the collation key. A simple line is decoded and its
    // collation key is built into the caller's buffer.
    if (!line.simple) return line.key;
    decoder_.DecodeAll(line.line.bytes, line.line.encoding, LineDecoder::Form::Text, text_);
    collator.SortKey(text_, key);
    return key;
}

}  // namespace lanxi
