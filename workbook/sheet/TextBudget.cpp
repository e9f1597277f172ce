#include "TextBudget.h"

#include "Limits.h"

namespace lanxi::workbook {

namespace {

thread_local TextBudget::Lease* current = nullptr;

}  // namespace

TextBudget& TextBudget::Process() {
    static TextBudget budget(kSheetTextLimit);
    return budget;
}

std::uint64_t TextBudget::Used() {
    const std::lock_guard lock(mutex_);
    return used_;
}

int TextBudget::Waiting() {
    const std::lock_guard lock(mutex_);
    return waiting_;
}

TextBudget::Lease::Lease(TextBudget& budget) : budget_(budget) {
    const std::lock_guard lock(budget_.mutex_);
    ticket_ = budget_.nextTicket_++;
    budget_.tickets_.insert(ticket_);
}

TextBudget::Lease::~Lease() {
    {
        const std::lock_guard lock(budget_.mutex_);
        budget_.used_ -= held_;
        budget_.tickets_.erase(ticket_);
    }
    budget_.released_.notify_all();
}

void TextBudget::Lease::Hold(std::uint64_t bytes) {
    if (bytes <= held_) return;
    std::unique_lock lock(budget_.mutex_);
    const std::uint64_t more = bytes - held_;
    const auto room = [&] {
        return budget_.used_ + more <= budget_.total_ || *budget_.tickets_.begin() == ticket_;
    };
    if (!room()) {
        ++budget_.waiting_;
        budget_.released_.wait(lock, room);
        --budget_.waiting_;
    }
    budget_.used_ += more;
    held_ = bytes;
}

TextBudgetScope::TextBudgetScope(TextBudget::Lease& lease) : outer_(current) {
    current = &lease;
}

TextBudgetScope::~TextBudgetScope() {
    current = outer_;
}

TextBudget::Lease* TextBudgetScope::Current() {
    return current;
}

}  // namespace lanxi::workbook
