// SPDX-License-Identifier: MIT
// The entry from main: the process's arguments, environment and standard handles, as
// Windows gives them. A program started by --isolate to run one check goes no further.

#include "handle_sink.hpp"
#include "isolated_child.hpp"

#include <brindlecot_runner/runner.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace brindlecot::runner {
namespace {

// True for a console, which then also takes the escape sequences of colour.
bool is_console(HANDLE handle) {
    DWORD mode = 0;
    if (GetConsoleMode(handle, &mode) == 0) {
        return false;
    }
    return (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0 ||
           SetConsoleMode(handle, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}

// "runner_fixture" from "C:\\build\\runner_fixture.exe".
std::string_view program_name(std::string_view path) {
    path.remove_prefix(std::min(path.size(), path.find_last_of("/\\") + 1));
    if (path.size() > 4) {
        std::string_view extension = path.substr(path.size() - 4);
        if (std::equal(extension.begin(), extension.end(), ".exe", [](char a, char b) {
                return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
            })) {
            path.remove_suffix(4);
        }
    }
    return path;
}

}  // namespace

int run(std::span<const CheckEntry> table, int argc, const char* const* argv) {
    // A check's own output keeps its line breaks as the report does, "\n".
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);

    std::string_view program = "checks";
    std::vector<std::string_view> arguments;
    if (argc > 0 && argv != nullptr && argv[0] != nullptr) {
        program = program_name(argv[0]);
        arguments.assign(argv + 1, argv + argc);
    }
    run_if_isolated_child(table, arguments);

    const HANDLE out_handle = GetStdHandle(STD_OUTPUT_HANDLE);
    HandleSink out(out_handle);
    HandleSink err(GetStdHandle(STD_ERROR_HANDLE));
    const char* no_color = std::getenv("NO_COLOR");
    const Console console{out, err, program, is_console(out_handle),
                          no_color != nullptr && *no_color != '\0'};
    return run(table, arguments, console);
}

}  // namespace brindlecot::runner
