// SPDX-License-Identifier: MIT
// The entry from main: the process's arguments, environment and standard streams, as
// this platform gives them.

#include "fd_sink.hpp"

#include <brindlecot_runner/runner.hpp>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <string_view>
#include <vector>

#include <unistd.h>

namespace brindlecot::runner {

int run(std::span<const CheckEntry> table, int argc, const char* const* argv) {
    // A reader that goes away must end the report, not the process.
    std::signal(SIGPIPE, SIG_IGN);
    FdSink out(STDOUT_FILENO);
    FdSink err(STDERR_FILENO);

    std::string_view program = "checks";
    std::vector<std::string_view> arguments;
    if (argc > 0 && argv != nullptr && argv[0] != nullptr) {
        program = argv[0];
        program.remove_prefix(std::min(program.size(), program.rfind('/') + 1));
        arguments.assign(argv + 1, argv + argc);
    }
    const char* no_color = std::getenv("NO_COLOR");
    const Console console{out, err, program, ::isatty(STDOUT_FILENO) == 1,
                          no_color != nullptr && *no_color != '\0'};
    return run(table, arguments, console);
}

}  // namespace brindlecot::runner
