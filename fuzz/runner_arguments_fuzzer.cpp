// SPDX-License-Identifier: MIT
// The runner's command line, run in this process on a table of two checks, one that
// passes and one that fails, with both outputs captured.
//
// Any argument vector ends in status 0 or 101, never a crash or a hang: a rejected
// command line prints one line on standard error and nothing else; help prints the
// usage; a list prints the selected names; a run prints its report and ends in 101
// exactly when the failing check was selected, or when nothing was and --no-tests=fail
// asks for it; a run of nothing prints one warning or error line on standard error
// unless --no-tests=pass, and any other run nothing there. --capture-limit is parsed
// and, without --isolate, changes nothing. Vectors that ask for child processes
// (--isolate, --timeout) are only parsed: forking for every input would swamp the
// machine, and the children run the same in-process code.

#include "fuzz_target.hpp"
#include "options.hpp"
#include "string_sink.hpp"

#include <brindlecot_runner/runner.hpp>

#include <algorithm>
#include <array>
#include <string>
#include <variant>
#include <vector>

namespace {

using namespace brindlecot::runner;
using brindlecot::fuzz::InputBytes;
using brindlecot::fuzz::property_broken;
using brindlecot::test_support::StringSink;

void passes() {}
void fails() {
    throw Failure("fails on purpose", "fuzz/runner_arguments_fuzzer.cpp", 1);
}

constexpr std::array table{
    CheckEntry{"fuzz::passes", {}, false, false, CheckKind::unit, &passes},
    CheckEntry{"fuzz::fails", {}, false, false, CheckKind::unit, &fails},
};

// Whether the options select a check of this name, from their description: any filter
// matches (whole, with --exact) or there is none, and no skip pattern occurs in it.
bool selects(const Options& options, std::string_view name) {
    bool chosen = options.filters.empty();
    for (const std::string_view filter : options.filters) {
        chosen = chosen ||
                 (options.exact ? filter == name : name.find(filter) != std::string_view::npos);
    }
    for (const std::string_view skip : options.skips) {
        chosen = chosen && name.find(skip) == std::string_view::npos;
    }
    return chosen;
}

void check_outputs(const ParsedCommandLine& parsed, int status, const std::string& out,
                   const std::string& err) {
    if (status != exit_passed && status != exit_failed) {
        property_broken("exit status " + std::to_string(status));
    }
    if (std::holds_alternative<Rejection>(parsed)) {
        if (status != exit_failed || !out.empty() ||
            std::count(err.begin(), err.end(), '\n') != 1 || !err.ends_with("--help')\n")) {
            property_broken("a rejected command line must fail with one line on standard error: " +
                            err);
        }
        return;
    }
    if (std::holds_alternative<HelpRequest>(parsed)) {
        if (!err.empty()) {
            property_broken("standard error written with the help: " + err);
        }
        if (status != exit_passed || !out.starts_with("Usage: fuzz ")) {
            property_broken("help must print the usage and pass");
        }
        return;
    }
    const Options& options = std::get<Options>(parsed);
    const bool nothing =
        !options.list && !selects(options, "fuzz::passes") && !selects(options, "fuzz::fails");
    std::string_view said_nothing;
    if (nothing && options.no_tests == NoTests::warn) {
        said_nothing = "warning: no check to run; filters: ";
    } else if (nothing && options.no_tests == NoTests::fail) {
        said_nothing = "error: no check to run; filters: ";
    }
    if (said_nothing.empty()
            ? !err.empty()
            : !err.starts_with(said_nothing) || std::count(err.begin(), err.end(), '\n') != 1 ||
                  !err.ends_with('\n')) {
        property_broken(
            "standard error must hold one line on a run of nothing (unless "
            "--no-tests=pass) and nothing else: " +
            err);
    }
    if (options.list) {
        std::string names;
        for (const CheckEntry& entry : table) {
            if (selects(options, entry.name)) {
                names += std::string(entry.name) + '\n';
            }
        }
        if (status != exit_passed || out != names) {
            property_broken("a list must print the selected names and pass: " + out);
        }
        return;
    }
    const int expected =
        selects(options, "fuzz::fails") || (nothing && options.no_tests == NoTests::fail)
            ? exit_failed
            : exit_passed;
    if (status != expected || out.empty()) {
        property_broken("a run must report and end in " + std::to_string(expected) + ", got " +
                        std::to_string(status) + ": " + out);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    InputBytes input(data, size);
    const auto terminal = input.take<std::uint8_t>();
    // The rest is the argument vector, its arguments separated by zero bytes.
    std::vector<std::string> texts(1);
    for (const char c : input.rest()) {
        if (c == '\0') {
            texts.emplace_back();
        } else {
            texts.back() += c;
        }
    }
    const std::vector<std::string_view> arguments(texts.begin(), texts.end());

    const ParsedCommandLine parsed = parse_command_line(arguments);
    if (const auto* options = std::get_if<Options>(&parsed);
        options != nullptr && options->isolate) {
        return 0;
    }
    StringSink out;
    StringSink err;
    const Console console{out, err, "fuzz", (terminal & 1) != 0, (terminal & 2) != 0};
    const int status = run(table, arguments, console);
    check_outputs(parsed, status, out.text(), err.text());
    return 0;
}
