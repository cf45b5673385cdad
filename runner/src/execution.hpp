// SPDX-License-Identifier: MIT
#pragma once
// The two ways of running the checks a recorder hands out.

#include "recorder.hpp"

#include <chrono>
#include <cstddef>
#include <optional>
#include <span>

namespace brindlecot::runner {

// Runs the checks in this process on up to `threads` threads, the calling thread
// being one of them; with one thread, or one check, no thread is started. What a check
// prints goes straight through, flushed before its outcome is recorded.
void run_in_process(Recorder& recorder, std::size_t threads);

// What is kept of each stream a child prints: this many bytes at its start, as many at
// its end.
inline constexpr std::size_t default_capture_limit = std::size_t{1} << 20;

// How long a child's streams may stay open after it has ended before the check is
// reported as leaking a process.
inline constexpr std::chrono::milliseconds default_leak_grace{100};

struct Isolation {
    std::size_t parallel = 1;  // children at a time
    std::optional<std::chrono::microseconds> timeout;
    bool capture = true;  // false: the children's output goes straight through
    std::size_t capture_limit = default_capture_limit;
    std::chrono::milliseconds leak_grace = default_leak_grace;
    // The program's whole table, where a child started anew finds its check by row.
    std::span<const CheckEntry> table;
};

// Runs each check in a child process of its own from the calling thread. A child that
// dies by a signal, exits before reporting or (with a timeout) runs too long fails its
// check, and so does one whose output streams are still held open by a process it left
// behind a grace period after it ended. The child's standard output and error are
// unbuffered, so that a crash loses none of it, and captured into the outcome (head and
// tail, up to the capture limit each) unless told otherwise.
void run_isolated(Recorder& recorder, const Isolation& isolation);

}  // namespace brindlecot::runner
