// SPDX-License-Identifier: MIT
// The shapes of the report formats: JSON lines, JUnit XML, terse marks, and colour.

#include "document_readers.hpp"
#include "fixture_checks.hpp"
#include "harness.hpp"
#include "runner/assertions.hpp"
#include "test_tables.hpp"

#include <array>
#include <string>
#include <vector>

namespace brindlecot::runner::tests {
namespace {

// The awkward message as a format that cannot carry the byte 0xFF, nor (in XML) the
// control character 0x01, spells them.
std::string awkward_with_escaped(std::string_view control_spelling) {
    std::string text = fixture::awkward_message;
    text.replace(text.find('\x01'), 1, control_spelling);
    text.replace(text.find('\xFF'), 1, "\\xFF");
    return text;
}

BRINDLECOT_CHECK(json_prints_one_object_per_event) {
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
    BC_ASSERT_EQ(at, events.size() - 1);

    for (const JsonObject& event : events) {
        if (event.strings.contains("name") &&
            event.string("name") == "fixture::fails_with_awkward_message" &&
            event.string("event") == "check_finished") {
            BC_ASSERT_EQ(event.string("outcome"), std::string("failed"));
            BC_ASSERT_EQ(event.string("message"), awkward_with_escaped("\x01"));
            BC_ASSERT_EQ(event.string("file"), std::string("fixture/awkward.cpp"));
            BC_ASSERT_EQ(event.other("line"), std::string("7"));
        }
    }
}

BRINDLECOT_CHECK(junit_is_well_formed_xml_with_the_counts) {
    const Captured run =
        run_in_process(fixture::safe_checks, {"--format", "junit", "--test-threads", "3"});
    BC_ASSERT_EQ(run.status, exit_failed);
    BC_ASSERT(run.out.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"));
    const XmlElement root = read_xml_document(run.out);
    BC_ASSERT_EQ(root.name, std::string("testsuites"));
    const std::vector<const XmlElement*> suites = root.children_named("testsuite");
    BC_ASSERT_EQ(suites.size(), std::size_t{1});
    for (const XmlElement* counted : {&root, suites[0]}) {
        BC_ASSERT_EQ(counted->attribute("tests"), std::string("11"), counted->name);
        BC_ASSERT_EQ(counted->attribute("failures"), std::string("8"), counted->name);
        BC_ASSERT_EQ(counted->attribute("errors"), std::string("0"), counted->name);
        BC_ASSERT_EQ(counted->attribute("skipped"), std::string("1"), counted->name);
    }
    BC_ASSERT_EQ(suites[0]->attribute("name"), std::string("fixture"));

    const std::vector<const XmlElement*> cases = suites[0]->children_named("testcase");
    BC_ASSERT_EQ(cases.size(), fixture::safe_checks.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {  // table order, whatever thread finished first
        const std::string name(fixture::safe_checks[i].name);
        const std::size_t split = name.rfind("::");
        BC_ASSERT_EQ(cases[i]->attribute("classname"), name.substr(0, split));
        BC_ASSERT_EQ(cases[i]->attribute("name"), name.substr(split + 2));
    }

    const XmlElement& awkward = *cases[1];
    BC_ASSERT_EQ(awkward.attribute("name"), std::string("fails_with_awkward_message"));
    const std::vector<const XmlElement*> failure = awkward.children_named("failure");
    BC_ASSERT_EQ(failure.size(), std::size_t{1});
    const std::string expected = awkward_with_escaped("\\x01");
    BC_ASSERT_EQ(failure[0]->text, expected + "\nat fixture/awkward.cpp:7");
    BC_ASSERT_EQ(failure[0]->attribute("message"), expected.substr(0, expected.find('\n')));

    BC_ASSERT_EQ(cases[4]->children_named("skipped").size(), std::size_t{1});  // the ignored row
    BC_ASSERT(cases[5]->children.empty(), "a pass has no failure");
}

BRINDLECOT_CHECK(terse_prints_a_mark_per_check) {
    const Captured run =
        run_in_process(fixture::safe_checks, {"--format", "terse", "--test-threads", "1"});
    BC_ASSERT_EQ(run.status, exit_failed);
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
        const Captured run = run_in_process(
            fixture::safe_checks,
            {"--format", c.format, "--color", c.color, "--exact", "fixture::passes"}, c.terminal);
        BC_ASSERT_EQ(run.status, exit_passed);
        BC_ASSERT_EQ(run.out.find("\x1b[") != std::string::npos, c.colored, c.format, " ", c.color,
                     " terminal ", c.terminal.out_is_terminal, " NO_COLOR ", c.terminal.no_color);
    }
    const Captured colored =
        run_in_process(fixture::safe_checks, {"--color=always", "--exact", "fixture::passes"});
    BC_ASSERT(colored.out.find("test fixture::passes ... \x1b[32mok\x1b[0m\n") != std::string::npos,
              colored.out);
}

constexpr std::array checks{
    BRINDLECOT_CHECK_ROW("runner::format::", json_prints_one_object_per_event),
    BRINDLECOT_CHECK_ROW("runner::format::", junit_is_well_formed_xml_with_the_counts),
    BRINDLECOT_CHECK_ROW("runner::format::", terse_prints_a_mark_per_check),
    BRINDLECOT_CHECK_ROW("runner::format::", colour_only_where_asked_for),
};

}  // namespace

std::span<const CheckEntry> report_format_checks() {
    return checks;
}

}  // namespace brindlecot::runner::tests
