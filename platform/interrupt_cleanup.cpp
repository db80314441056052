#include "platform/interrupt_cleanup.h"

#include <atomic>
#include <cstring>

#include <signal.h>
#include <unistd.h>

namespace kelvorn::platform {

namespace {

static_assert(std::atomic<int>::is_always_lock_free, "the handler reads the table through atomics");

// A slot is free, being changed by its owner (the handler passes it by), or noted.
enum SlotState : int { kFree = 0, kChanging = 1, kNoted = 2 };

struct Slot {
    std::atomic<int> state{kFree};
    char* path = nullptr;   // owned while the slot is not free; read by the handler when noted
};

// A batch notes at most a few files at once; the table holds several batches' worth.
constexpr int kSlots = 64;

// The process's interrupt state: signals are process-wide, so this is the one place where the
// batch keeps state outside the objects of a run.
Slot g_slots[kSlots];
std::atomic<int> g_held{0};        // InterruptsHeld alive
std::atomic<int> g_pending{0};     // the signal that came while held
std::atomic<int> g_cleaning{0};    // the handler has begun to read the table

// An owner that finds the handler reading the table never changes a slot again: the handler is
// about to end the process. Together with the handler's own order (cleaning first, then the
// slots) this keeps it from reading a path that is being freed.
void waitForTheEnd()
{
    if (g_cleaning.load() == 0) return;
    for (;;) ::pause();
}

[[noreturn]] void cleanUpAndExit(int signal)
{
    g_cleaning.store(1);
    for (Slot& s : g_slots)
        if (s.state.load() == kNoted) ::unlink(s.path);
    ::_exit(128 + signal);
}

extern "C" void onInterrupt(int signal)
{
    g_pending.store(signal);
    if (g_held.load() > 0) return;
    cleanUpAndExit(signal);
}

}  // namespace

void InstallInterruptCleanup()
{
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&action.sa_mask, s);
    for (int s : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction was {};
        if (::sigaction(s, nullptr, &was) == 0 && was.sa_handler == SIG_IGN) continue;
        ::sigaction(s, &action, nullptr);
    }
}

RemovedOnInterrupt::RemovedOnInterrupt(const std::string& path)
{
    for (int k = 0; k < kSlots; ++k) {
        int expected = kFree;
        if (!g_slots[k].state.compare_exchange_strong(expected, kChanging)) continue;
        waitForTheEnd();
        char* copy = new char[path.size() + 1];
        std::memcpy(copy, path.c_str(), path.size() + 1);
        g_slots[k].path = copy;
        g_slots[k].state.store(kNoted);
        slot_ = k;
        return;
    }
}

RemovedOnInterrupt& RemovedOnInterrupt::operator=(RemovedOnInterrupt&& other) noexcept
{
    if (this != &other) {
        reset();
        slot_ = other.slot_;
        other.slot_ = -1;
    }
    return *this;
}

void RemovedOnInterrupt::reset()
{
    if (slot_ < 0) return;
    Slot& s = g_slots[slot_];
    s.state.store(kChanging);
    waitForTheEnd();
    delete[] s.path;
    s.path = nullptr;
    s.state.store(kFree);
    slot_ = -1;
}

InterruptsHeld::InterruptsHeld() { g_held.fetch_add(1); }

InterruptsHeld::~InterruptsHeld()
{
    if (g_held.fetch_sub(1) != 1) return;
    // A signal that came while held: the work is done, now it ends the process.
    const int signal = g_pending.load();
    if (signal != 0) cleanUpAndExit(signal);
}

}  // namespace kelvorn::platform
