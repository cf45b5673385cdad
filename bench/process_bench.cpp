// SPDX-License-Identifier: MIT
// The whole self-check process, start to exit, against a C++ hello-world program that
// prints as many lines. Both write to /dev/null; wall time is what counts.

#include "inputs.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <stdexcept>
#include <string>

namespace brindlecot::bench {
namespace {

// Starts `argv` with its output discarded and waits for it; throws unless it exits 0.
void run_process(char* const* argv) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int error = posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (error != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        throw std::runtime_error(std::string("could not run ") + argv[0]);
    }
}

// How many lines the self-check program prints.
std::string selfcheck_lines() {
    FILE* pipe = ::popen(BRINDLECOT_SELFCHECK_PATH, "r");
    if (pipe == nullptr) {
        throw std::runtime_error("could not run " BRINDLECOT_SELFCHECK_PATH);
    }
    int lines = 0;
    for (int c = 0; (c = std::fgetc(pipe)) != EOF;) {
        lines += c == '\n';
    }
    ::pclose(pipe);
    return std::to_string(lines);
}

void selfcheck_process(benchmark::State& state) {
    std::string path = BRINDLECOT_SELFCHECK_PATH;
    char* const argv[] = {path.data(), nullptr};
    for (auto _ : state) {
        run_process(argv);
    }
}
BENCHMARK(selfcheck_process)
    ->Name("selfcheck_process/library")
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

void hello_process(benchmark::State& state) {
    std::string path = BRINDLECOT_HELLO_LINES_PATH;
    std::string lines = selfcheck_lines();
    char* const argv[] = {path.data(), lines.data(), nullptr};
    for (auto _ : state) {
        run_process(argv);
    }
}
BENCHMARK(hello_process)
    ->Name("selfcheck_process/hello_lines")
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace brindlecot::bench
