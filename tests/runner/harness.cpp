// SPDX-License-Identifier: MIT
#include "harness.hpp"
#include "string_sink.hpp"

#include <brindlecot_runner/check.hpp>

#include <array>
#include <regex>

namespace brindlecot::runner::tests {
namespace {

using test_support::StringSink;

}  // namespace

Captured run_in_process(std::span<const CheckEntry> table, std::vector<std::string_view> arguments,
                        Terminal terminal) {
    StringSink out;
    StringSink err;
    const Console console{out, err, "fixture", terminal.out_is_terminal, terminal.no_color};
    Captured captured;
    captured.status = run(table, arguments, console);
    captured.out = out.text();
    captured.err = err.text();
    return captured;
}

std::vector<std::string> lines_of(std::string_view text) {
    std::vector<std::string> lines;
    while (!text.empty()) {
        // A last line without a break still counts: find() gives npos, substr() takes the rest,
        // and text.size() is removed, because npos + 1 would wrap to 0 and the loop would not end.
        // "a\n\nb\n" gives "a", "" and "b", with no empty line after the last break.
        const std::size_t end = text.find('\n');
        lines.emplace_back(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return lines;
}

std::vector<std::string> check_lines(std::string_view report) {
    std::vector<std::string> lines = lines_of(report);
    std::erase_if(lines, [](const std::string& line) { return !line.starts_with("test "); });
    return lines;
}

std::string masked_durations(const std::string& report) {
    // Static, so the patterns are compiled on the first call and reused. The space before time= is
    // part of both pattern and replacement, so an attribute whose name merely ends in "time" is
    // left alone.
    static const std::array<std::pair<std::regex, const char*>, 3> durations{{
        {std::regex("finished in [0-9.]+s"), "finished in Ts"},
        {std::regex("\"seconds\":[0-9.]+"), "\"seconds\":T"},
        {std::regex(" time=\"[0-9.]+\""), " time=\"T\""},
    }};
    std::string text = report;
    for (const auto& [pattern, replacement] : durations) {
        text = std::regex_replace(text, pattern, replacement);
    }
    return text;
}

}  // namespace brindlecot::runner::tests
