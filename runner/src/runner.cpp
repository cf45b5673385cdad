// SPDX-License-Identifier: MIT
// The run as a pipeline: parse the command line, select the rows, run them in this
// process or in child processes, report each outcome in table order, and end with the
// exit status.

#include "execution.hpp"
#include "options.hpp"
#include "recorder.hpp"
#include "report.hpp"
#include "selection.hpp"

#include <brindlecot_runner/runner.hpp>

#include <algorithm>
#include <exception>
#include <string>
#include <thread>
#include <variant>

namespace brindlecot::runner {
namespace {

// Carries one call of the runner from its arguments to an exit status. run parses the command
// line, answers a rejection, a help request or a listing by itself, and hands any other selection
// to run_selected. That function joins a reporter to a recorder, lets the chosen way of running
// draw checks from the recorder, and closes it for the counts. Reports, listings and help go to
// the console's out, the runner's own errors and warnings to its err.
std::unique_ptr<Reporter> make_reporter(const Options& options, const Console& console) {
    // An explicit `always` wins over both the terminal test and no_color; those two matter only
    // for the automatic choice.
    const bool color =
        options.color == ColorChoice::always ||
        (options.color == ColorChoice::automatic && console.out_is_terminal && !console.no_color);
    switch (options.format) {
        case Format::pretty:
            return make_human_reporter(console.out, false, color);
        case Format::terse:
            return make_human_reporter(console.out, true, color);
        case Format::json:
            return make_json_reporter(console.out);
        case Format::junit:
            break;
    }
    return make_junit_reporter(console.out, console.program);
}

// Lists the ignored rows too, whether or not they would run, and writes all names in one call.
void list(const Selection& selection, Sink& out) {
    std::string names;
    for (const SelectedRow& row : selection.rows) {
        names += row.entry->name;
        names += '\n';
    }
    out.write(names);
}

// "no check to run; filters: 'a', 'b'; --exact; --skip 'c'": what selected nothing.
std::string nothing_to_run(const Options& options) {
    std::string text = "no check to run; filters: ";
    if (options.filters.empty()) {
        text += "none";
    }
    // Empty before the first filter and a comma from then on, so no comma leads or trails the
    // list.
    std::string_view separator;
    for (const std::string_view filter : options.filters) {
        text += separator;
        text += quoted_argument(filter);
        separator = ", ";
    }
    if (options.exact) {
        text += "; --exact";
    }
    for (const std::string_view skip : options.skips) {
        text += "; --skip ";
        text += quoted_argument(skip);
    }
    return text;
}

int run_selected(std::span<const CheckEntry> table, const Selection& selection,
                 const Options& options, const Console& console) {
    // Declared before the recorder, which keeps a reference to it, and so destroyed after it.
    const std::unique_ptr<Reporter> reporter = make_reporter(options, console);
    Recorder recorder(selection, *reporter);
    // hardware_concurrency may return 0 when the number is not known; max turns that into one
    // thread.
    const std::size_t threads =
        options.threads.value_or(std::max(1u, std::thread::hardware_concurrency()));
    if (options.isolate) {
        Isolation isolation;
        isolation.parallel = threads;
        isolation.timeout = options.timeout;
        isolation.capture = !options.nocapture;
        isolation.capture_limit = options.capture_limit.value_or(default_capture_limit);
        isolation.table = table;
        run_isolated(recorder, isolation);
    } else {
        run_in_process(recorder, threads);
    }
    // close reports the end of the run, so it has to wait until the call above has returned. Only
    // failures change the status: ignored and filtered-out rows do not.
    return recorder.close().failed == 0 ? exit_passed : exit_failed;
}

}  // namespace

int run(std::span<const CheckEntry> table, std::span<const std::string_view> arguments,
        const Console& console) {
    try {
        const ParsedCommandLine parsed = parse_command_line(arguments);
        if (const auto* rejection = std::get_if<Rejection>(&parsed)) {
            console.err.write("error: " + rejection->reason + " (see '" +
                              std::string(console.program) + " --help')\n");
            return exit_failed;
        }
        if (std::holds_alternative<HelpRequest>(parsed)) {
            console.out.write(usage_text(console.program));
            return exit_passed;
        }
        // A rejection and a help request have returned by now; std::get would throw if the result
        // held anything but Options.
        const Options& options = std::get<Options>(parsed);
        const Selection selection = select(table, options);
        if (options.list) {
            list(selection, console.out);
            return exit_passed;
        }
        const bool nothing = selection.to_run == 0;
        if (nothing && options.no_tests == NoTests::warn) {
            console.err.write("warning: " + nothing_to_run(options) + '\n');
        } else if (nothing && options.no_tests == NoTests::fail) {
            console.err.write("error: " + nothing_to_run(options) + " (--no-tests=fail)\n");
        }
        // Runs even when there is nothing to run, so that the report still has its start, its
        // ignored rows and its end.
        const int status = run_selected(table, selection, options, console);
        // With no check run none can fail, and `status` alone would say passed; NoTests::fail
        // overrides that.
        return nothing && options.no_tests == NoTests::fail ? exit_failed : status;
    } catch (const std::exception& e) {
        console.err.write(std::string("error: the runner itself failed: ") + e.what() + '\n');
    } catch (...) {
        console.err.write("error: the runner itself failed\n");
    }
    // Reached from the two handlers, so an exception while parsing, selecting or running ends in
    // the same status as a failed check.
    return exit_failed;
}

}  // namespace brindlecot::runner
