#pragma once
// The two ways of running the checks a recorder hands out.

#include "runner/recorder.hpp"

#include <chrono>
#include <cstddef>
#include <optional>

namespace brindlecot::runner {

// Runs the checks in this process on up to `threads` threads, the calling thread
// being one of them; with one thread, or one check, no thread is started.
void run_in_process(Recorder& recorder, std::size_t threads);

// Runs each check in a child process of its own, up to `parallel` at a time, from the
// calling thread. A child that dies by a signal, exits before reporting or (with a
// timeout) runs too long fails its check.
void run_isolated(Recorder& recorder, std::size_t parallel,
                  std::optional<std::chrono::microseconds> timeout);

}  // namespace brindlecot::runner
