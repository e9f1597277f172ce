// The memory the texts of sheets may take in the whole process at once: one
// sheet text limit, shared by the files that workers read side by side, so
// that reading N workbooks at once never takes N times the limit.
//
// Reading a file holds a Lease, made current on its thread by a
// TextBudgetScope; a UsedRangeText made on that thread meanwhile draws on it
// as its text grows. When the budget has no room for more, a lease waits
// until other files end and give theirs back, rather than fail a file that
// would pass alone. The oldest lease alive never waits, so that some file
// always goes on (no two files wait for each other) and a file read alone
// always gets the whole limit. So the texts of a run take at most twice the
// limit, whatever the number of workers: the oldest file's up to the limit,
// the others' together up to the limit.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <set>

namespace lanxi::workbook {

class TextBudget {
public:
    explicit TextBudget(std::uint64_t total) : total_(total) {}
    TextBudget(const TextBudget&) = delete;
    TextBudget& operator=(const TextBudget&) = delete;

    // The process's budget: the sheet text limit.
    static TextBudget& Process();

    class Lease {
    public:
        explicit Lease(TextBudget& budget);
        ~Lease();
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;

        // Makes the lease hold at least `bytes`, waiting as above. Any
        // thread may call it, one at a time.
        void Hold(std::uint64_t bytes);
        std::uint64_t held() const { return held_; }

    private:
        TextBudget& budget_;
        std::uint64_t ticket_;
        std::uint64_t held_ = 0;
    };

    // What the leases hold together, and how many wait: for tests.
    std::uint64_t Used();
    int Waiting();

private:
    std::mutex mutex_;
    std::condition_variable released_;
    const std::uint64_t total_;
    std::uint64_t used_ = 0;
    int waiting_ = 0;
    std::set<std::uint64_t> tickets_;  // of the leases alive; the first is the oldest
    std::uint64_t nextTicket_ = 0;
};

// Makes `lease` the current thread's for as long as the scope lives.
class TextBudgetScope {
public:
    explicit TextBudgetScope(TextBudget::Lease& lease);
    ~TextBudgetScope();
    TextBudgetScope(const TextBudgetScope&) = delete;
    TextBudgetScope& operator=(const TextBudgetScope&) = delete;

    // The current thread's lease, or nullptr outside any scope (no budget).
    static TextBudget::Lease* Current();

private:
    TextBudget::Lease* outer_;
};

}  // namespace lanxi::workbook
