#include "WorkControl.h"

namespace lanxi {
namespace {

thread_local WorkControl* current = nullptr;

}  // namespace

void WorkControl::Reset() {
    stop_.store(false, std::memory_order_relaxed);
    SetProgress(0, 0);
}

WorkControl* CurrentWorkControl() {
    return current;
}

ScopedWorkControl::ScopedWorkControl(WorkControl* control) : previous_(current) {
    current = control;
}

ScopedWorkControl::~ScopedWorkControl() {
    current = previous_;
}

void PollWork() {
    if (current != nullptr && current->StopRequested()) throw WorkStopped{};
}

void PollWork(std::uint64_t done, std::uint64_t total) {
    if (current == nullptr) return;
    current->SetProgress(done, total);
    if (current->StopRequested()) throw WorkStopped{};
}

}  // namespace lanxi
