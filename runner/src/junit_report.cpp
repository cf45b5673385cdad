// SPDX-License-Identifier: MIT
// A JUnit XML document, written once the run has ended (its counts come first):
//
//   <testsuites name="P" tests="3" failures="1" errors="0" time="0.003">
//     <testsuite name="P" tests="3" failures="1" errors="0" skipped="1" time="0.003">
//       <testcase name="b" classname="a" time="0.001"/>
//       <testcase name="c" classname="a" time="0.000">
//         <failure message="first line of the message">the whole message
//   at src/a.cpp:12</failure>
//         <system-out>what it printed, when captured</system-out>
//         <system-err>likewise</system-err>
//       </testcase>
//       <testcase name="d" classname="a" time="0.000"><skipped/></testcase>
//     </testsuite>
//   </testsuites>
//
// A check named "a::c" is the case "c" of the class "a"; checks appear in table order.
// The document keeps to the schema that strict consumers check (Jenkins xUnit's
// junit-10.xsd, tests/runner/junit.xsd here): times with at most three decimals, and no
// skipped count on testsuites.

#include "report.hpp"
#include "report_text.hpp"

#include <string>
#include <utility>
#include <vector>

namespace brindlecot::runner {
namespace {

class JunitReporter final : public Reporter {
public:
    JunitReporter(Sink& out, std::string_view suite) : out_(out), suite_(suite) {}

    void run_started(std::size_t /*to_run*/, std::size_t /*filtered_out*/) override {}
    void check_started(const CheckEntry& /*entry*/) override {}

    void check_finished(const CheckEntry& entry, const Outcome& outcome) override {
        finished_.emplace_back(&entry, outcome);
    }

    void run_finished(const Tally& tally) override {
        const std::string counts = " tests=\"" + std::to_string(finished_.size()) +
                                   "\" failures=\"" + std::to_string(tally.failed) +
                                   "\" errors=\"0\"";
        const std::string time = " time=\"" + seconds_with_three_decimals(tally.duration) + '"';
        std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites";
        attribute(xml, "name", suite_);
        xml += counts + time + ">\n  <testsuite";
        attribute(xml, "name", suite_);
        xml += counts + " skipped=\"" + std::to_string(tally.ignored) + '"' + time + ">\n";
        for (const auto& [entry, outcome] : finished_) {
            append_case(xml, *entry, outcome);
        }
        xml += "  </testsuite>\n</testsuites>\n";
        out_.write(xml);
    }

private:
    static void attribute(std::string& xml, std::string_view name, std::string_view value) {
        xml += ' ';
        xml += name;
        xml += "=\"";
        append_xml_escaped(xml, value, XmlPlace::attribute);
        xml += '"';
    }

    static void append_case(std::string& xml, const CheckEntry& entry, const Outcome& outcome) {
        const std::size_t separator = entry.name.rfind("::");
        const bool has_class = separator != std::string_view::npos;
        xml += "    <testcase";
        attribute(xml, "name", has_class ? entry.name.substr(separator + 2) : entry.name);
        attribute(xml, "classname", has_class ? entry.name.substr(0, separator) : entry.name);
        attribute(xml, "time", seconds_with_three_decimals(outcome.duration));
        switch (outcome.verdict) {
            case Verdict::passed:
                xml += "/>\n";
                return;
            case Verdict::ignored:
                xml += "><skipped/></testcase>\n";
                return;
            case Verdict::failed:
                break;
        }
        xml += ">\n      <failure";
        attribute(xml, "message",
                  std::string_view(outcome.message).substr(0, outcome.message.find('\n')));
        xml += '>';
        append_xml_escaped(xml, outcome.message, XmlPlace::content);
        if (!outcome.file.empty()) {
            xml += "\nat ";
            append_xml_escaped(xml, outcome.file + ':' + std::to_string(outcome.line),
                               XmlPlace::content);
        }
        xml += "</failure>\n";
        for (const auto& [element, text] : {std::pair{"system-out", &outcome.captured_out},
                                            std::pair{"system-err", &outcome.captured_err}}) {
            if (!text->empty()) {
                xml += "      <";
                xml += element;
                xml += '>';
                append_xml_escaped(xml, *text, XmlPlace::content);
                xml += "</";
                xml += element;
                xml += ">\n";
            }
        }
        xml += "    </testcase>\n";
    }

    Sink& out_;
    std::string suite_;
    std::vector<std::pair<const CheckEntry*, Outcome>> finished_;
};

}  // namespace

std::unique_ptr<Reporter> make_junit_reporter(Sink& out, std::string_view suite) {
    return std::make_unique<JunitReporter>(out, suite);
}

}  // namespace brindlecot::runner
