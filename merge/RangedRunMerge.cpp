#include "RangedRunMerge.h"

#include <algorithm>
#include <thread>

#include "Base128.h"
#include "RunMerger.h"
#include "base/ThreadStart.h"

namespace lanxi {
namespace {

constexpr std::size_t kMostChunkBytes = 1 << 20;

// A line in a chunk: its length and encoding (length * 2 + 1 for UTF-8), then its bytes.
void AppendLine(std::string& chunk, EncodedLine line) {
    char header[kMaxBase128];
    const std::size_t n =
        PutBase128(header, line.bytes.size() << 1 | (line.encoding == TextEncoding::Utf8 ? 1 : 0));
    chunk.append(header, n);
    chunk.append(line.bytes);
}

void EmitLines(const std::string& chunk, const std::function<void(EncodedLine)>& emit) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(chunk.data());
    std::size_t at = 0;
    while (at < chunk.size()) {
        const std::uint64_t head = GetBase128(bytes, at);
        const auto length = static_cast<std::size_t>(head >> 1);
        emit({std::string_view(chunk.data() + at, length),
              (head & 1) != 0 ? TextEncoding::Utf8 : TextEncoding::CodePage936});
        at += length;
    }
}

}  // namespace

RangedRunMerge::RangedRunMerge(const SpillFile& file, std::vector<std::vector<RunSpan>> ranges,
                               const LineCollator& collator, std::size_t readerBuffer,
                               std::size_t heldBytes)
    : file_(file),
      spans_(std::move(ranges)),
      collator_(collator),
      readerBuffer_(readerBuffer),
      heldBytes_(heldBytes),
      chunkBytes_(std::clamp<std::size_t>(heldBytes / 8, 1, kMostChunkBytes)),
      ranges_(spans_.size()) {}

void RangedRunMerge::Publish(std::size_t range, std::string& chunk) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] {
        return stopped_ || range == head_ || held_ == 0 || held_ + chunk.size() <= heldBytes_;
    });
    if (stopped_) throw Stopped{};
    held_ += chunk.size();
    ranges_[range].chunks.push_back(std::move(chunk));
    chunk = std::string();
    changed_.notify_all();
}

void RangedRunMerge::MergeRange(std::size_t range) {
    std::string chunk;
    RunMerger merger(file_, spans_[range], collator_, readerBuffer_);
    const std::int64_t kept = merger.Merge([&](const RunReader& from, std::size_t) {
        AppendLine(chunk, from.line());
        if (chunk.size() >= chunkBytes_) Publish(range, chunk);
    });
    if (!chunk.empty()) Publish(range, chunk);
    const std::lock_guard lock(mutex_);
    ranges_[range].kept = kept;
    ranges_[range].done = true;
    changed_.notify_all();
}

void RangedRunMerge::Work() {
    for (;;) {
        std::size_t range;
        {
            const std::lock_guard lock(mutex_);
            if (stopped_ || nextRange_ == ranges_.size()) return;
            range = nextRange_++;
        }
        try {
            MergeRange(range);
        } catch (const Stopped&) {
            return;
        } catch (...) {
            Stop(std::current_exception());
            return;
        }
    }
}

void RangedRunMerge::Stop(std::exception_ptr error) {
    const std::lock_guard lock(mutex_);
    if (!error_) error_ = std::move(error);
    stopped_ = true;
    changed_.notify_all();
}

std::int64_t RangedRunMerge::MergeHere(const std::function<void(EncodedLine)>& emit) {
    std::int64_t kept = 0;
    for (const std::vector<RunSpan>& spans : spans_) {
        RunMerger merger(file_, spans, collator_, readerBuffer_);
        kept += merger.Merge([&emit](const RunReader& from, std::size_t) { emit(from.line()); });
    }
    return kept;
}

std::int64_t RangedRunMerge::Merge(unsigned workers, const std::function<void(EncodedLine)>& emit) {
    std::vector<std::thread> threads;
    threads.reserve(workers);  // a started thread must never be dropped unjoined
    for (unsigned i = 0; i < workers; ++i) {
        std::thread thread = TryStartThread([this] { Work(); });
        if (!thread.joinable()) break;
        threads.push_back(std::move(thread));
    }
    if (threads.empty()) return MergeHere(emit);

    std::int64_t kept = 0;
    try {
        for (;;) {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] {
                return stopped_ || head_ == ranges_.size() || !ranges_[head_].chunks.empty() ||
                       ranges_[head_].done;
            });
            if (stopped_ || head_ == ranges_.size()) break;
            Range& range = ranges_[head_];
            if (range.chunks.empty()) {
                kept += range.kept;
                ++head_;
                changed_.notify_all();
                continue;
            }
            const std::string chunk = std::move(range.chunks.front());
            range.chunks.pop_front();
            held_ -= chunk.size();
            changed_.notify_all();
            lock.unlock();
            EmitLines(chunk, emit);
        }
    } catch (...) {
        Stop(std::current_exception());
    }
    {
        const std::lock_guard lock(mutex_);
        stopped_ = true;
        changed_.notify_all();
    }
    for (std::thread& thread : threads) thread.join();
    if (error_) std::rethrow_exception(error_);
    return kept;
}

}  // namespace lanxi
