#include "SortedRun.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "Base128.h"

namespace lanxi {
namespace {

// A record: the line's length and encoding (length * 2 + 1 for UTF-8), the
// key's length and kind (length * 2 + 1 for a whole key), each a
// little-endian base-128 number; the key (a prefix is its 11 bytes); the
// line's bytes.
constexpr std::size_t kMaxHeader = 2 * kMaxBase128;

void PrefixBytes(KeyPrefix prefix, char* out) {
    for (int i = 0; i < 8; ++i) out[i] = static_cast<char>(prefix.order >> (56 - 8 * i));
    for (int i = 0; i < 3; ++i) out[8 + i] = static_cast<char>(prefix.more >> (16 - 8 * i));
}

}  // namespace

void AppendToRun(SpillFile& file, EncodedLine line, KeyPrefix prefix, std::string_view wholeKey) {
    char header[kMaxHeader + kKeyPrefixBytes];
    std::size_t n =
        PutBase128(header, line.bytes.size() << 1 | (line.encoding == TextEncoding::Utf8 ? 1 : 0));
    if (wholeKey.empty()) {
        n += PutBase128(header + n, kKeyPrefixBytes << 1);
        PrefixBytes(prefix, header + n);
        file.Append(std::string_view(header, n + kKeyPrefixBytes));
    } else {
        n += PutBase128(header + n, wholeKey.size() << 1 | 1);
        file.Append(std::string_view(header, n));
        file.Append(wholeKey);
    }
    file.Append(line.bytes);
}

RunSpan WriteRun(SpillFile& file, std::string_view text, const std::vector<LineEntry>& lines,
                 const SortKeys* keys, RunMarker* marker) {
    const std::uint64_t begin = file.size();
    // Sorted lines and their keys lie all over memory: their keys are looked
    // up a batch at a time, so that the lookups wait for memory together, and
    // the bytes asked for a few lines ahead.
    constexpr std::size_t kBatch = 256;
    constexpr std::size_t kLookAhead = 16;
    std::string_view wholeKeys[kBatch];
    for (std::size_t first = 0; first < lines.size(); first += kBatch) {
        const std::size_t count = std::min(kBatch, lines.size() - first);
        for (std::size_t i = 0; i < count; ++i) {
            wholeKeys[i] = keys != nullptr ? keys->Find(lines[first + i].Start()) : "";
        }
        for (std::size_t i = 0; i < count; ++i) {
            if (i + kLookAhead < count) {
                __builtin_prefetch(text.data() + lines[first + i + kLookAhead].Start());
                __builtin_prefetch(wholeKeys[i + kLookAhead].data());
            }
            const LineEntry& entry = lines[first + i];
            const KeyPrefix prefix{entry.order, entry.More()};
            if (marker != nullptr) marker->Note(file, prefix);
            AppendToRun(file, entry.Encoded(text), prefix, wholeKeys[i]);
        }
    }
    return {begin, file.size()};
}

RunReader::RunReader(const SpillFile& file, RunSpan span, std::size_t bufferBytes)
    : file_(&file),
      next_(span.begin),
      end_(span.end),
      // A buffer larger than the span would never fill: a run cut by key
      // range may be small.
      buffer_(std::max(
          static_cast<std::size_t>(std::min<std::uint64_t>(bufferBytes, span.end - span.begin)),
          2 * kMaxHeader)) {}

void RunReader::Fill(std::size_t wanted) {
    if (filled_ - at_ >= wanted) return;
    std::memmove(buffer_.data(), buffer_.data() + at_, filled_ - at_);
    filled_ -= at_;
    at_ = 0;
    const std::size_t room =
        static_cast<std::size_t>(std::min<std::uint64_t>(buffer_.size() - filled_, end_ - next_));
    const std::size_t got = file_->ReadAt(next_, buffer_.data() + filled_, room);
    if (got < room) throw std::runtime_error("临时文件不完整");
    filled_ += got;
    next_ += got;
}

bool RunReader::Next() {
    Fill(kMaxHeader);
    if (at_ == filled_) return false;
    const auto* bytes = reinterpret_cast<const unsigned char*>(buffer_.data() + at_);
    std::size_t n = 0;
    const std::uint64_t lineHead = GetBase128(bytes, n);
    const std::uint64_t keyHead = GetBase128(bytes, n);
    at_ += n;
    encoding_ = (lineHead & 1) != 0 ? TextEncoding::Utf8 : TextEncoding::CodePage936;
    const auto lineLength = static_cast<std::size_t>(lineHead >> 1);
    const auto keyLength = static_cast<std::size_t>(keyHead >> 1);
    const std::size_t length = keyLength + lineLength;
    const char* record;
    if (length <= buffer_.size()) {
        Fill(length);
        record = buffer_.data() + at_;
        at_ += length;
    } else {
        // Longer than the buffer: read past it.
        long_.assign(buffer_.data() + at_, filled_ - at_);
        const std::size_t rest = length - long_.size();
        long_.resize(length);
        if (file_->ReadAt(next_, long_.data() + (length - rest), rest) < rest) {
            throw std::runtime_error("临时文件不完整");
        }
        next_ += rest;
        at_ = filled_ = 0;
        record = long_.data();
    }
    const std::string_view key(record, keyLength);
    prefix_ = KeyPrefixOf(key);
    key_ = (keyHead & 1) != 0 ? key : std::string_view();
    line_ = std::string_view(record + keyLength, lineLength);
    return true;
}

}  // namespace lanxi
