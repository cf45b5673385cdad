// SPDX-License-Identifier: MIT
// The shapes of the report formats: JSON lines, JUnit XML, terse marks, and colour.

#include "document_readers.hpp"
#include "fixture_checks.hpp"
#include "harness.hpp"
#include "report_text.hpp"
#include "test_tables.hpp"

#include <brindlecot_runner/assertions.hpp>

#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace brindlecot::runner::tests {
namespace {

// The awkward message as a format that cannot carry the byte 0xFF, nor (in XML) the
// control character 0x01, spells them.
std::string awkward_with_escaped(std::string_view control_spelling) {
    std::string text = fixture::awkward_message;
    // Replaces the first 0x01 and, below, the first 0xFF. The fixture message must hold both: if
    // one were missing, find() would give npos and replace() would throw std::out_of_range.
    text.replace(text.find('\x01'), 1, control_spelling);
    text.replace(text.find('\xFF'), 1, "\\xFF");
    return text;
}

BRINDLECOT_CHECK(json_prints_one_object_per_event) {
    // Colour is forced on so that the search for an escape byte below proves that the JSON format
    // overrides the option. One thread gives the events the fixed order that the walk over the
    // table relies on.
    const Captured run = run_in_process(fixture::safe_checks,
                                        {"--format=json", "--test-threads=1", "--color=always"});
    BC_ASSERT_EQ(run.status, exit_failed);
    std::vector<JsonObject> events;
    for (const std::string& line : lines_of(run.out)) {
        events.push_back(read_json_object(line));
    }
    BC_ASSERT(run.out.ends_with("}\n"));
    BC_ASSERT(run.out.find('\x1b') == std::string::npos, "JSON is never coloured");

    BC_ASSERT_EQ(events.front().string("event"), std::string("run_started"));
    // Numbers are compared as the text that stands in the report. The ignored row is not part of
    // to_run, so 11 rows give 10.
    BC_ASSERT_EQ(events.front().other("to_run"), std::string("10"));
    BC_ASSERT_EQ(events.front().other("filtered_out"), std::string("0"));
    const JsonObject& last = events.back();
    BC_ASSERT_EQ(last.string("event"), std::string("run_finished"));
    BC_ASSERT_EQ(last.string("outcome"), std::string("failed"));
    BC_ASSERT_EQ(last.other("passed"), std::string("2"));
    BC_ASSERT_EQ(last.other("failed"), std::string("8"));
    BC_ASSERT_EQ(last.other("ignored"), std::string("1"));
    BC_ASSERT_EQ(last.other("filtered_out"), std::string("0"));

    // On one thread each check starts and finishes before the next; ignored ones only finish.
    std::size_t at = 1;
    for (const CheckEntry& entry : fixture::safe_checks) {
        const std::string name(entry.name);
        if (!entry.ignored) {
            BC_ASSERT_EQ(events.at(at).string("event"), std::string("check_started"), name);
            BC_ASSERT_EQ(events.at(at++).string("name"), name);
        }
        const JsonObject& finished = events.at(at++);
        BC_ASSERT_EQ(finished.string("event"), std::string("check_finished"), name);
        BC_ASSERT_EQ(finished.string("name"), name);
        if (finished.string("outcome") != "failed") {
            BC_ASSERT(!finished.strings.contains("message"), name);
        }
    }
    // Only run_finished may be left: 1 + 10 * 2 + 1 = 22 is the index of the last of 23 events. An
    // extra event anywhere would break this.
    BC_ASSERT_EQ(at, events.size() - 1);

    for (const JsonObject& event : events) {
        if (event.strings.contains("name") &&
            event.string("name") == "fixture::fails_with_awkward_message" &&
            event.string("event") == "check_finished") {
            BC_ASSERT_EQ(event.string("outcome"), std::string("failed"));
            // The reader has undone the JSON escapes, so the control character is expected as
            // itself. The byte 0xFF is not valid in UTF-8 and remains spelled out as the four
            // characters \xFF.
            BC_ASSERT_EQ(event.string("message"), awkward_with_escaped("\x01"));
            BC_ASSERT_EQ(event.string("file"), std::string("fixture/awkward.cpp"));
            BC_ASSERT_EQ(event.other("line"), std::string("7"));
        }
    }
}

BRINDLECOT_CHECK(junit_is_well_formed_xml_with_the_counts) {
    // Three threads let checks finish out of table order, which gives the order test on the
    // testcases below something to catch.
    const Captured run =
        run_in_process(fixture::safe_checks, {"--format", "junit", "--test-threads", "3"});
    BC_ASSERT_EQ(run.status, exit_failed);
    BC_ASSERT(run.out.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"));
    const XmlElement root = read_xml_document(run.out);
    BC_ASSERT_EQ(root.name, std::string("testsuites"));
    const std::vector<const XmlElement*> suites = root.children_named("testsuite");
    BC_ASSERT_EQ(suites.size(), std::size_t{1});
    for (const XmlElement* counted : {&root, suites[0]}) {
        // The tests attribute counts the ignored row too: 10 run + 1 ignored = 11, unlike the
        // "running 10 checks" line of the text formats.
        BC_ASSERT_EQ(counted->attribute("tests"), std::string("11"), counted->name);
        BC_ASSERT_EQ(counted->attribute("failures"), std::string("8"), counted->name);
        BC_ASSERT_EQ(counted->attribute("errors"), std::string("0"), counted->name);
    }
    // The schema allows a skipped count on a testsuite only.
    BC_ASSERT_EQ(suites[0]->attribute("skipped"), std::string("1"));
    BC_ASSERT(!root.attributes.contains("skipped"), "testsuites has a skipped count");
    BC_ASSERT_EQ(suites[0]->attribute("name"), std::string("fixture"));

    const std::vector<const XmlElement*> cases = suites[0]->children_named("testcase");
    BC_ASSERT_EQ(cases.size(), fixture::safe_checks.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {  // table order, whatever thread finished first
        const std::string name(fixture::safe_checks[i].name);
        // The name is split at its last "::", so "fixture::throws::throws_int" becomes classname
        // "fixture::throws" and name "throws_int".
        const std::size_t split = name.rfind("::");
        BC_ASSERT_EQ(cases[i]->attribute("classname"), name.substr(0, split));
        BC_ASSERT_EQ(cases[i]->attribute("name"), name.substr(split + 2));
    }

    // The fixed indexes here and below rest on the row order of fixture::safe_checks: row 1 is the
    // awkward message, row 4 the ignored row and row 5 a pass.
    const XmlElement& awkward = *cases[1];
    BC_ASSERT_EQ(awkward.attribute("name"), std::string("fails_with_awkward_message"));
    const std::vector<const XmlElement*> failure = awkward.children_named("failure");
    BC_ASSERT_EQ(failure.size(), std::size_t{1});
    // XML 1.0 cannot carry 0x01 even as a character reference, so the report spells it as the text
    // \x01, with a real backslash.
    const std::string expected = awkward_with_escaped("\\x01");
    BC_ASSERT_EQ(failure[0]->text, expected + "\nat fixture/awkward.cpp:7");
    // The attribute holds the first line of the message only; the element's text holds all of it
    // and then the place.
    BC_ASSERT_EQ(failure[0]->attribute("message"), expected.substr(0, expected.find('\n')));

    BC_ASSERT_EQ(cases[4]->children_named("skipped").size(), std::size_t{1});  // the ignored row
    BC_ASSERT(cases[5]->children.empty(), "a pass has no failure");
}

BRINDLECOT_CHECK(terse_prints_a_mark_per_check) {
    const Captured run =
        run_in_process(fixture::safe_checks, {"--format", "terse", "--test-threads", "1"});
    BC_ASSERT_EQ(run.status, exit_failed);
    // One mark per table row, in order: eight F for failures, two dots for passes and an i for the
    // ignored row. That makes 11 marks for 10 checks run.
    BC_ASSERT(run.out.starts_with(
                  "running 10 checks\nFF.Fi.FFFFF\n\nfailure of fixture::fails_with_assertion"),
              run.out.substr(0, 100));
    BC_ASSERT(run.out.find("summary: FAILED. 2 passed, 8 failed, 1 ignored, 0 filtered out") !=
              std::string::npos);
}

struct ColorCase {
    std::string_view format;
    std::string_view color;
    Terminal terminal;
    bool colored;
};

BRINDLECOT_CHECK(colour_only_where_asked_for) {
    // With "auto", colour needs a terminal and no NO_COLOR. "always" wins over both, "never" wins
    // over a terminal, and the json and junit rows stay plain even with "always".
    const std::array<ColorCase, 9> cases{{
        {"pretty", "auto", {true, false}, true},
        {"pretty", "auto", {true, true}, false},
        {"pretty", "auto", {false, false}, false},
        {"pretty", "always", {false, true}, true},
        {"pretty", "never", {true, false}, false},
        {"terse", "auto", {true, false}, true},
        {"terse", "never", {true, false}, false},
        {"json", "always", {true, false}, false},
        {"junit", "always", {true, false}, false},
    }};
    for (const ColorCase& c : cases) {
        // A single passing check keeps the exit status at passed for every case, so the cases
        // differ in colour alone.
        const Captured run = run_in_process(
            fixture::safe_checks,
            {"--format", c.format, "--color", c.color, "--exact", "fixture::passes"}, c.terminal);
        BC_ASSERT_EQ(run.status, exit_passed);
        BC_ASSERT_EQ(run.out.find("\x1b[") != std::string::npos, c.colored, c.format, " ", c.color,
                     " terminal ", c.terminal.out_is_terminal, " NO_COLOR ", c.terminal.no_color);
    }
    const Captured colored =
        run_in_process(fixture::safe_checks, {"--color=always", "--exact", "fixture::passes"});
    // Just the result word is wrapped: green is switched on before "ok" and reset straight after
    // it, ahead of the line break.
    BC_ASSERT(colored.out.find("test fixture::passes ... \x1b[32mok\x1b[0m\n") != std::string::npos,
              colored.out);
}

// A table of `count` checks that pass, but for one ignored and one failing row.
struct ManyChecks {
    // Owns the text that the names in the table point into. It must live as long as the table and
    // must not change once rows exist; a copied ManyChecks would still point into the original.
    std::vector<std::string> names;
    std::vector<CheckEntry> table;
};

BRINDLECOT_CHECK(fails_among_many) {
    // The file and line are given by hand, so the expected reports can quote them whatever happens
    // to the lines of this file.
    throw Failure("the one that fails", "fixture/many.cpp", 9);
}

const ManyChecks& many_checks() {
    static const ManyChecks many = [] {
        ManyChecks made;
        constexpr std::size_t count = 170;
        // All names are made before the first row. Had both been filled in one loop, a growing
        // names vector would move its strings, and short ones keep their characters inside the
        // string object, so earlier rows would be left with dangling names.
        for (std::size_t i = 0; i < count; ++i) {
            // Three digits, padded with zeros: 7 gives "many::007". Thanks to the padding,
            // "many::16" matches rows 160 to 169 but not row 16, which is "many::016".
            made.names.push_back(message("many::", i / 100, (i / 10) % 10, i % 10));
        }
        for (std::size_t i = 0; i < count; ++i) {
            CheckEntry entry{made.names[i], {}, false, false, CheckKind::unit, [] {}};
            entry.ignored = i == 100;
            // Row 159 gives the 160th mark, so the failure falls on the very end of the second
            // full line.
            if (i == 159) {
                entry.function = &fails_among_many;
                entry.source = fails_among_many_source;
            }
            made.table.push_back(entry);
        }
        return made;
    }();
    return many;
}

// Terse marks fill lines of 80: the 80th and the 160th mark each end a line, and the
// last line ends before the failures, whatever the colour.
BRINDLECOT_CHECK(terse_wraps_every_80_marks) {
    // Rows 0 to 79 fill the first line. The second is 20 passes (80 to 99), the ignored row 100,
    // 58 passes (101 to 158) and the failure: 20 + 1 + 58 + 1 = 80. Rows 160 to 169 make the short
    // last line.
    const std::string marks = std::string(80, '.') + '\n' + std::string(20, '.') + 'i' +
                              std::string(58, '.') + 'F' + '\n' + std::string(10, '.') + '\n';
    const std::string report =
        "running 169 checks\n" + marks +
        "\nfailure of many::159 at fixture/many.cpp:9:\nthe one that fails\n\nsummary: FAILED. "
        "168 passed, 1 failed, 1 ignored, 0 filtered out; finished in Ts\n";
    // One expected text serves both runs, so three threads must print their marks in table order
    // too.
    for (const std::string_view threads : {"1", "3"}) {
        const Captured run =
            run_in_process(many_checks().table, {"--format", "terse", "--test-threads", threads});
        BC_ASSERT_EQ(run.status, exit_failed, threads);
        BC_ASSERT_EQ(masked_durations(run.out), report, threads);
    }
    // Exactly 160 marks end with the second full line, and no empty line follows.
    const Captured full = run_in_process(
        many_checks().table,
        {"--format", "terse", "--skip", "many::16", "--include-ignored", "--color", "always"});
    BC_ASSERT_EQ(full.status, exit_failed, full.out.substr(0, 400));
    std::string colored_marks;
    for (std::size_t i = 0; i < 160; ++i) {
        // Every mark has its own colour codes, and these must not count towards the 80. The line
        // break comes after the reset.
        colored_marks += i == 159 ? "\x1b[31mF\x1b[0m" : "\x1b[32m.\x1b[0m";
        if (i == 79 || i == 159) {
            colored_marks += '\n';
        }
    }
    BC_ASSERT_EQ(masked_durations(full.out),
                 "running 160 checks\n" + colored_marks +
                     "\nfailure of many::159 at fixture/many.cpp:9:\nthe one that fails\n"
                     "\nsummary: \x1b[31mFAILED\x1b[0m. 159 passed, 1 failed, 0 ignored, 10 "
                     "filtered out; finished in Ts\n");
}

BRINDLECOT_CHECK(json_escapes_every_hostile_byte) {
    const Captured run = run_in_process(fixture::hostile_bytes_checks, {"--format", "json"});
    BC_ASSERT_EQ(run.status, exit_failed);
    const std::vector<std::string> lines = lines_of(masked_durations(run.out));
    BC_ASSERT_EQ(
        lines.at(2),
        std::string(
            R"({"event":"check_finished","name":"fixture::fails_with_hostile_bytes","outcome":"failed","seconds":T,)"
            R"("message":"surrogate \\xED\\xA0\\x80 beyond \\xF4\\x90\\x80\\x80 unit \u001F none )"
            "\xEF\xBF\xBF"
            R"( tab\tcr\r end\nsecond\rline","file":"fixture/hostile\tbytes.cpp","line":5})"));
}

// Differs from JSON in that U+FFFF is spelled out as well, since XML does not allow it. A tab is a
// reference in the attribute but stands as itself in the text; a carriage return is a reference in
// both. The real tabs come from ordinary literals, because a raw string would hold a backslash and
// a t.
constexpr std::string_view hostile_junit_golden = R"golden(<?xml version="1.0" encoding="UTF-8"?>
<testsuites name="fixture" tests="1" failures="1" errors="0" time="T">
  <testsuite name="fixture" tests="1" failures="1" errors="0" skipped="0" time="T">
    <testcase name="fails_with_hostile_bytes" classname="fixture" time="T">
      <failure message="surrogate \xED\xA0\x80 beyond \xF4\x90\x80\x80 unit \x1F none \xEF\xBF\xBF tab&#9;cr&#13; end">surrogate \xED\xA0\x80 beyond \xF4\x90\x80\x80 unit \x1F none \xEF\xBF\xBF tab)golden"
                                                  "\t"
                                                  R"golden(cr&#13; end
second&#13;line
at fixture/hostile)golden"
                                                  "\t"
                                                  R"golden(bytes.cpp:5</failure>
    </testcase>
  </testsuite>
</testsuites>
)golden";

BRINDLECOT_CHECK(junit_escapes_every_hostile_byte) {
    const Captured run = run_in_process(fixture::hostile_bytes_checks, {"--format", "junit"});
    BC_ASSERT_EQ(run.status, exit_failed);
    BC_ASSERT_EQ(masked_durations(run.out), std::string(hostile_junit_golden));
    // Read back, the attribute keeps its tab and carriage return.
    const XmlElement root = read_xml_document(run.out);
    // An XML parser turns a literal tab in an attribute into a space and a literal carriage return
    // into a line break. Both coming back unchanged shows that the references do their work.
    const XmlElement& failure =
        root.children_named("testsuite").at(0)->children_named("testcase").at(0)->children.at(0);
    BC_ASSERT_EQ(failure.attribute("message"),
                 std::string("surrogate \\xED\\xA0\\x80 beyond \\xF4\\x90\\x80\\x80 unit \\x1F "
                             "none \\xEF\\xBF\\xBF tab\tcr\r end"));
}

// JUnit times carry three decimals, to the nearest millisecond.
BRINDLECOT_CHECK(junit_times_have_three_decimals) {
    // Halves round up: 499 microseconds give 0.000 and 500 give 0.001. Rounding must carry into
    // the whole seconds, as 59'999'999 gives 60.000, and a negative time prints as zero without a
    // minus sign.
    const std::array<std::pair<std::int64_t, std::string_view>, 7> cases{{
        {0, "0.000"},
        {499, "0.000"},
        {500, "0.001"},
        {1'234'567, "1.235"},
        {12'000'000, "12.000"},
        {59'999'999, "60.000"},
        {-5, "0.000"},
    }};
    for (const auto& [micros, text] : cases) {
        BC_ASSERT_EQ(seconds_with_three_decimals(std::chrono::microseconds(micros)),
                     std::string(text), micros);
    }
}

constexpr std::array checks{
    BRINDLECOT_CHECK_ROW("runner::format::", json_prints_one_object_per_event),
    BRINDLECOT_CHECK_ROW("runner::format::", junit_is_well_formed_xml_with_the_counts),
    BRINDLECOT_CHECK_ROW("runner::format::", terse_prints_a_mark_per_check),
    BRINDLECOT_CHECK_ROW("runner::format::", colour_only_where_asked_for),
    BRINDLECOT_CHECK_ROW("runner::format::", terse_wraps_every_80_marks),
    BRINDLECOT_CHECK_ROW("runner::format::", json_escapes_every_hostile_byte),
    BRINDLECOT_CHECK_ROW("runner::format::", junit_escapes_every_hostile_byte),
    BRINDLECOT_CHECK_ROW("runner::format::", junit_times_have_three_decimals),
};

}  // namespace

// main.cpp copies these rows into its joined table; the names and functions they refer to must
// therefore outlive this call, as the static ones here do.
std::span<const CheckEntry> report_format_checks() {
    return checks;
}

}  // namespace brindlecot::runner::tests
