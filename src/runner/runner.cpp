/*
 * Turns a command line into a run of the selected checks and an exit status. The outer run builds
 * the sinks and console facts and passes them to the inner one, which parses the arguments and
 * answers rejections and help itself. Otherwise run_selected filters the table, then either lists
 * the names or drives a Recorder, in child processes or threads, and takes the status from its
 * final tally.
 */
#include "runner/runner.hpp"

#include "runner/execution.hpp"
#include "runner/fd_sink.hpp"
#include "runner/options.hpp"
#include "runner/recorder.hpp"
#include "runner/report.hpp"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <exception>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include <unistd.h>

namespace brindlecot::runner {
namespace {

// A row needs one matching filter, or no filters at all, and no matching skip. `exact` governs
// filters only: skip "u16" still drops "u16_wrap" when a filter names it in full.
bool selected(const CheckEntry& entry, const Options& options) {
    const auto matches = [&](std::string_view filter) {
        return options.exact ? entry.name == filter
                             : entry.name.find(filter) != std::string_view::npos;
    };
    const auto contains = [&](std::string_view pattern) {
        return entry.name.find(pattern) != std::string_view::npos;
    };
    return (options.filters.empty() ||
            std::any_of(options.filters.begin(), options.filters.end(), matches)) &&
           std::none_of(options.skips.begin(), options.skips.end(), contains);
}

std::unique_ptr<Reporter> make_reporter(const Options& options, const Console& console) {
    // NO_COLOR and the terminal test count only for the automatic choice; `always` overrides both.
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

int run_selected(std::span<const CheckEntry> table, const Options& options,
                 const Console& console) {
    // The Recorder keeps a span over this vector, which must therefore outlive it and not grow
    // once it is built.
    std::vector<const CheckEntry*> chosen;
    for (const CheckEntry& entry : table) {
        if (selected(entry, options)) {
            chosen.push_back(&entry);
        }
    }
    // Listing ends before a reporter exists, so the output is bare names, ignored rows among them.
    if (options.list) {
        std::string names;
        for (const CheckEntry* entry : chosen) {
            names += entry->name;
            names += '\n';
        }
        console.out.write(names);
        return exit_passed;
    }

    const std::unique_ptr<Reporter> reporter = make_reporter(options, console);
    Recorder recorder(chosen, table.size() - chosen.size(), options.include_ignored, *reporter);
    // hardware_concurrency may return 0 when the count is unknown; the maximum turns that into one
    // thread.
    const std::size_t threads =
        options.threads.value_or(std::max(1u, std::thread::hardware_concurrency()));
    if (options.isolate) {
        run_isolated(recorder, threads, options.timeout);
    } else {
        run_in_process(recorder, threads);
    }
    // Only failures matter here: a run that selects nothing, or only ignored rows, still passes.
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
        return run_selected(table, std::get<Options>(parsed), console);
    } catch (const std::exception& e) {
        console.err.write(std::string("error: the runner itself failed: ") + e.what() + '\n');
    } catch (...) {
        // A thrown object outside std::exception carries no message to print.
        console.err.write("error: the runner itself failed\n");
    }
    return exit_failed;
}

int run(std::span<const CheckEntry> table, int argc, const char* const* argv) {
    // A reader that goes away must end the report, not the process.
    std::signal(SIGPIPE, SIG_IGN);
    FdSink out(STDOUT_FILENO);
    FdSink err(STDERR_FILENO);

    std::string_view program = "checks";
    std::vector<std::string_view> arguments;
    if (argc > 0 && argv != nullptr && argv[0] != nullptr) {
        program = argv[0];
        // For "/bin/checks" rfind gives 4, so 5 characters go and "checks" stays. Without a slash
        // it gives npos, and npos + 1 wraps to 0, which keeps the whole name.
        program.remove_prefix(std::min(program.size(), program.rfind('/') + 1));
        arguments.assign(argv + 1, argv + argc);
    }
    // A variable that is set but empty counts as unset.
    const char* no_color = std::getenv("NO_COLOR");
    const Console console{out, err, program, ::isatty(STDOUT_FILENO) == 1,
                          no_color != nullptr && *no_color != '\0'};
    return run(table, arguments, console);
}

}  // namespace brindlecot::runner
