// How a run of the engine stops early.
//
// The engine runs inside a batch: a condition that would end a one-file program (no memory for a
// record, more hydrogen bonds than the bond table holds, an option-driven output that finishes the
// command) must end only the current run, never the process. Such a condition is raised by throwing
// `RunStopped`; `AssignEngine::run` catches it, fills `results` as for a failed run and returns 0,
// and the caller goes on with its next file. A one-file command (kelvorn-assign) reads the exit
// status that the engine kept and may end with it.
//
// Raising one from any stage:
//     fatal_error("Number of hydrogen bonds exceeds current limit of %d in %s\n", kMaxHBonds, name);
// throws RunStopped with exit status 1 and the message; the catcher writes the message to the
// run's error stream (AssignEngine::run to the run's sink, kelvorn-assign to the console). An output that
// has done its work and should end a command with status 0 calls end_run(0), leaving what it wrote
// to the standard output for the command to flush: a failed write then still knows its reason.
// Nothing in the engine calls exit() itself.
#pragma once

#include <exception>
#include <string>

namespace kelvorn::engine {

// The exit status of a command whose arguments were refused.
inline constexpr int kUsageErrorStatus = 2;

class RunStopped : public std::exception {
public:
    explicit RunStopped(int exit_status, std::string message = {})
        : exit_status_(exit_status), message_(std::move(message)) {}
    // The status a one-file command ends with: 1 for a fatal condition, 2 for refused arguments,
    // 0 for a finished output.
    int exit_status() const noexcept { return exit_status_; }
    // The message for the error stream, written by whoever catches the stop (empty for none).
    const std::string& message() const noexcept { return message_; }
    const char* what() const noexcept override { return "engine run stopped"; }

private:
    int exit_status_;
    std::string message_;
};

// Stops the run with exit status 1 and the printf-style message, which the catcher writes to the
// run's error stream.
[[noreturn]] void fatal_error(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Stops the run without a message, with the given exit status for a one-file command.
[[noreturn]] void end_run(int exit_status);

}  // namespace kelvorn::engine
