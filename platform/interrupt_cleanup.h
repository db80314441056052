// What a process leaves when SIGINT, SIGTERM or SIGHUP ends it: the files it noted here are
// removed, and it ends with 128 plus the signal's number (130, 143 and 129), as a shell reports a
// process killed by that signal. A stretch of work that must not be cut in two (a replace that
// is committed) holds the signals off until it is done.
//
// The notes live in a fixed table that the handler reads without locking, taking or freeing
// memory, so that it does only what a signal handler may. They cost nothing more than a table
// entry when no handler is installed.
#pragma once

#include <string>

namespace kelvorn::platform {

// Installs the handler for SIGINT, SIGTERM and SIGHUP; a signal ignored when the program started
// (nohup, a background job) stays ignored. Only a program calls it, never library code.
void InstallInterruptCleanup();

// A file removed when an interrupt ends the process while the note lives. The note is taken
// before the file is made, so that a signal between the two leaves nothing behind.
class RemovedOnInterrupt {
public:
    RemovedOnInterrupt() = default;
    explicit RemovedOnInterrupt(const std::string& path);
    ~RemovedOnInterrupt() { reset(); }
    RemovedOnInterrupt(RemovedOnInterrupt&& other) noexcept : slot_(other.slot_) { other.slot_ = -1; }
    RemovedOnInterrupt& operator=(RemovedOnInterrupt&& other) noexcept;
    RemovedOnInterrupt(const RemovedOnInterrupt&) = delete;
    RemovedOnInterrupt& operator=(const RemovedOnInterrupt&) = delete;

    // The file is no longer removed on an interrupt (it was put in place, or removed already).
    void reset();

private:
    int slot_ = -1;   // -1: no note (the table was full, or none was taken)
};

// While one of these lives, an interrupt does not end the process: it is remembered, and when
// the last of them ends, the noted files are removed and the process ends with the signal's
// status.
class InterruptsHeld {
public:
    InterruptsHeld();
    ~InterruptsHeld();
    InterruptsHeld(const InterruptsHeld&) = delete;
    InterruptsHeld& operator=(const InterruptsHeld&) = delete;
};

}  // namespace kelvorn::platform
