#include "SplitExtraction.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "ResultList.h"
#include "base/ThreadStart.h"
#include "base/WorkControl.h"

namespace lanxi {
namespace {

// What one piece's extraction left for the join.
struct PieceOutcome {
    bool ready = false;
    ResultList items;
    bool endsText = false;  // a zero byte ended the text in this piece
    std::exception_ptr failure;
};

// The first line start in [at, limit) of the file (a byte after a CR or
// LF), or `limit` when there is none; `at` is at least 1. A line is short
// as a rule: a first small read spares reading a buffer's worth twice.
std::uint64_t LineStartFrom(TextReader& reader, std::uint64_t at, std::uint64_t limit) {
    std::uint64_t window = 4096;
    for (std::uint64_t offset = at - 1; offset + 1 < limit; window = UINT64_MAX) {
        reader.Reposition(TextReader::Part{offset, std::min(window, limit - 1 - offset)});
        const std::uint64_t from = offset;
        for (auto piece = reader.Next(); !piece.empty(); piece = reader.Next()) {
            const std::size_t lineBreak = FirstLineBreak(piece.data, 0, piece.size);
            if (lineBreak < piece.size) return offset + lineBreak + 1;
            offset += piece.size;
        }
        if (offset == from) break;  // the file has shrunk: the piece is empty
    }
    return limit;
}

class PieceSchedule {
public:
    PieceSchedule(int fd, std::uint64_t size, const SplitPlan& plan, const PieceFeeder& feed)
        : fd_(fd),
          size_(size),
          plan_(plan),
          feed_(feed),
          pieces_((size + plan.pieceSize - 1) / plan.pieceSize),
          slots_(static_cast<std::size_t>(2 * plan.threads)) {}

    // A helper's loop: takes the next piece while the join is not too far
    // behind, until none is left or the text has ended.
    void Work() {
        // One buffer for all the pieces this thread reads. Without one, the
        // pieces it takes fail, so that the join never waits for them.
        std::unique_ptr<TextReader> reader;
        std::exception_ptr noReader;
        try {
            reader = std::make_unique<TextReader>(fd_, TextReader::Part{0, 0}, plan_.bufferSize);
        } catch (...) {
            noReader = std::current_exception();
        }
        for (;;) {
            std::uint64_t piece = 0;
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [&] { return over_ || next_ < joined_ + slots_.size(); });
                if (over_ || next_ == pieces_) return;
                piece = next_++;
            }
            PieceOutcome outcome;
            if (reader) {
                outcome = Extract(*reader, piece);
            } else {
                outcome.failure = noReader;
            }
            {
                std::lock_guard lock(mutex_);
                Slot(piece) = std::move(outcome);
                Slot(piece).ready = true;
            }
            changed_.notify_all();
        }
    }

    // The calling thread: offers each piece's items in the file's order.
    void Join(ItemSink& sink) {
        for (; joined_ < pieces_;) {
            PieceOutcome outcome;
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [&] { return Slot(joined_).ready; });
                outcome = std::move(Slot(joined_));
                Slot(joined_) = PieceOutcome{};
            }
            if (outcome.failure) std::rethrow_exception(outcome.failure);
            sink.OfferAll(outcome.items);
            // Its room is that of a piece's items: kept for the next.
            outcome.items.Empty();
            {
                std::lock_guard lock(mutex_);
                ++joined_;
                if (outcome.endsText) over_ = true;
                spare_.push_back(std::move(outcome.items));
            }
            changed_.notify_all();
            if (outcome.endsText) return;
            PollWork(std::min(size_, joined_ * plan_.pieceSize), size_);
        }
    }

    // Ends the helpers' loops early (the join failed or was stopped).
    void Abandon() {
        {
            std::lock_guard lock(mutex_);
            over_ = true;
        }
        changed_.notify_all();
    }

private:
    PieceOutcome& Slot(std::uint64_t piece) { return slots_[piece % slots_.size()]; }

    PieceOutcome Extract(TextReader& reader, std::uint64_t piece) {
        PieceOutcome outcome;
        {
            std::lock_guard lock(mutex_);
            if (!spare_.empty()) {
                outcome.items = std::move(spare_.back());
                spare_.pop_back();
            }
        }
        try {
            const std::uint64_t nominal = piece * plan_.pieceSize;
            const std::uint64_t nominalEnd = std::min(size_, nominal + plan_.pieceSize);
            const std::uint64_t begin = piece == 0 ? 0 : LineStartFrom(reader, nominal, nominalEnd);
            if (begin < nominalEnd) {
                reader.Reposition(TextReader::Part{begin, size_ - begin});
                std::int32_t found = 0;
                ItemSink sink(outcome.items, found);
                const std::uint64_t cutFrom =
                    piece + 1 == pieces_ ? UINT64_MAX : nominalEnd - begin;
                outcome.endsText = !feed_(reader, cutFrom, sink, piece == 0);
            }
        } catch (...) {
            outcome.failure = std::current_exception();
        }
        return outcome;
    }

    const int fd_;
    const std::uint64_t size_;
    const SplitPlan plan_;
    const PieceFeeder& feed_;
    const std::uint64_t pieces_;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<PieceOutcome> slots_;  // piece k's outcome waits in slot k % size
    std::vector<ResultList> spare_;    // the lists of pieces joined, emptied
    std::uint64_t next_ = 0;           // the next piece to take
    std::uint64_t joined_ = 0;         // pieces joined so far
    bool over_ = false;                // no more pieces are needed
};

}  // namespace

std::size_t FirstLineBreak(const char* data, std::size_t from, std::size_t n) {
    if (from >= n) return n;
    const auto* lf = static_cast<const char*>(std::memchr(data + from, '\n', n - from));
    const std::size_t limit = lf == nullptr ? n : static_cast<std::size_t>(lf - data);
    const auto* cr = static_cast<const char*>(std::memchr(data + from, '\r', limit - from));
    return cr == nullptr ? limit : static_cast<std::size_t>(cr - data);
}

bool ExtractInPieces(int fd, std::uint64_t size, const SplitPlan& plan, ItemSink& sink,
                     const PieceFeeder& feed) {
    PieceSchedule schedule(fd, size, plan, feed);
    WorkControl* control = CurrentWorkControl();
    std::vector<std::thread> helpers;
    for (int i = 0; i < plan.threads; ++i) {
        std::thread helper = TryStartThread([&schedule, control] {
            ScopedWorkControl scope(control);
            schedule.Work();
        });
        if (!helper.joinable()) break;
        helpers.push_back(std::move(helper));
    }
    if (helpers.empty()) return false;
    try {
        schedule.Join(sink);
    } catch (...) {
        schedule.Abandon();
        for (std::thread& helper : helpers) helper.join();
        throw;
    }
    schedule.Abandon();
    for (std::thread& helper : helpers) helper.join();
    return true;
}

}  // namespace lanxi
