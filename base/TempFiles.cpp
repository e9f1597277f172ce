#include "TempFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace lanxi {
namespace {

enum SlotState : int { kFree = 0, kFilling = 1, kTracked = 2 };

struct Slot {
    std::atomic<int> state{kFree};
    int dirFd = -1;
    char name[kTempNameMax + 1] = {};
};

std::array<Slot, kTempFileSlots> slots;

constexpr int kCleanupSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

extern "C" void RemoveAndDie(int signal) {
    RemoveTrackedTempFiles();
    std::signal(signal, SIG_DFL);
    // Delivered when the handler returns (the signal is blocked until then),
    // so the program ends with the status the signal would have given it.
    std::raise(signal);
}

}  // namespace

int TrackTempFile(int dirFd, const char* name) {
    if (std::strlen(name) > kTempNameMax) return -1;
    // A batch holds up to a thousand files at once: start past the slot taken
    // last, and look before locking, so a file does not pay for all of them.
    static std::atomic<std::size_t> hint{0};
    const std::size_t start = hint.load(std::memory_order_relaxed);
    for (std::size_t step = 0; step < slots.size(); ++step) {
        const std::size_t i = (start + step) % slots.size();
        if (slots[i].state.load(std::memory_order_relaxed) != kFree) continue;
        int expected = kFree;
        if (!slots[i].state.compare_exchange_strong(expected, kFilling)) continue;
        hint.store(i + 1, std::memory_order_relaxed);
        slots[i].dirFd = dirFd;
        std::strcpy(slots[i].name, name);
        slots[i].state.store(kTracked);
        return static_cast<int>(i);
    }
    return -1;
}

void ForgetTempFile(int slot) {
    if (slot >= 0) slots[static_cast<std::size_t>(slot)].state.store(kFree);
}

void RemoveTrackedTempFiles() {
    for (Slot& slot : slots) {
        if (slot.state.load() == kTracked) ::unlinkat(slot.dirFd, slot.name, 0);
    }
}

void RemoveTempFilesOnSignals() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    std::atexit(RemoveTrackedTempFiles);
    for (int signal : kCleanupSignals) {
        struct sigaction previous {};
        if (::sigaction(signal, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN) {
            continue;
        }
        struct sigaction action {};
        action.sa_handler = RemoveAndDie;
        sigemptyset(&action.sa_mask);
        for (int other : kCleanupSignals) sigaddset(&action.sa_mask, other);
        ::sigaction(signal, &action, nullptr);
    }
}

}  // namespace lanxi
