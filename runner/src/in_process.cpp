// SPDX-License-Identifier: MIT
#include "execution.hpp"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <system_error>
#include <thread>
#include <vector>

namespace brindlecot::runner {
namespace {

// The report is written past the standard streams' buffers; what a check printed
// through them must come out before its result line, not after the summary.
void flush_standard_streams() {
    std::cout.flush();
    std::cerr.flush();
    std::clog.flush();
    std::fflush(nullptr);
}

void work(Recorder& recorder) {
    while (const std::optional<Task> task = recorder.start_next()) {
        Outcome outcome = run_check(*task->entry);
        flush_standard_streams();
        recorder.finish(*task, std::move(outcome));
    }
}

}  // namespace

void run_in_process(Recorder& recorder, std::size_t threads) {
    const std::size_t workers = std::min(threads, recorder.runnable());
    const std::size_t helpers = workers > 1 ? workers - 1 : 0;
    // Joins the helpers on the way out, however it is left (std::jthread would, but
    // libc++ 16 has none).
    struct Pool {
        std::vector<std::thread> threads;
        Pool() = default;
        Pool(const Pool&) = delete;
        Pool& operator=(const Pool&) = delete;
        Pool(Pool&&) = delete;
        Pool& operator=(Pool&&) = delete;
        ~Pool() {
            for (std::thread& thread : threads) {
                thread.join();
            }
        }
    } pool;
    try {
        pool.threads.reserve(helpers);
        for (std::size_t i = 0; i < helpers; ++i) {
            pool.threads.emplace_back([&recorder] { work(recorder); });
        }
    } catch (const std::system_error&) {
        // A thread that cannot be started leaves its share to the others.
    }
    work(recorder);
}

}  // namespace brindlecot::runner
