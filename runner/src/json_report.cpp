// SPDX-License-Identifier: MIT
// One JSON object a line for each event of the run, written as it happens:
//   {"event":"run_started","to_run":2,"filtered_out":1}
//   {"event":"check_started","name":"a::b"}
//   {"event":"check_finished","name":"a::b","outcome":"failed","seconds":0.0012,
//    "message":"...","file":"src/a.cpp","line":12,"stdout":"...","stderr":"..."}
//   (message, file and line for failures; stdout and stderr for failures whose output
//   was captured, when not empty)
//   {"event":"run_finished","outcome":"failed","passed":1,"failed":1,"ignored":1,
//    "filtered_out":1,"seconds":0.0031}

#include "report.hpp"
#include "report_text.hpp"

#include <string>

namespace brindlecot::runner {
namespace {

// Turns the events of a run into lines of JSON and hands each line to a Sink. The reporter builds
// one JsonLine per event: the constructor writes the event's name, chained calls append fields in
// call order, and write_to closes the object and passes it on. No state is carried from one event
// to the next; the totals at the end come from the Tally.
class JsonLine {
public:
    explicit JsonLine(std::string_view event) { text(event, "event"); }

    // The value comes before the key, and both are string views, so swapped arguments would still
    // compile. The quotes are added here; the helper supplies only what goes between them.
    JsonLine& text(std::string_view value, std::string_view key) {
        open(key);
        line_ += '"';
        append_json_string_body(line_, value);
        line_ += '"';
        return *this;
    }

    // The digits go in unquoted, so they must already form a valid JSON number.
    JsonLine& number(std::string_view digits, std::string_view key) {
        open(key);
        line_ += digits;
        return *this;
    }

    JsonLine& count(std::size_t value, std::string_view key) {
        return number(std::to_string(value), key);
    }

    // Ends the object in the buffer itself, so it may be called only once, after the last field.
    // The sink gets the line and its newline in a single write.
    void write_to(Sink& out) {
        line_ += "}\n";
        out.write(line_);
    }

private:
    // An empty buffer means the first key, which opens the object; later keys get a comma. After
    // {"event":"check_started" the key name adds ,"name": to the line. Keys are not escaped, so
    // they must be plain literals.
    void open(std::string_view key) {
        line_ += line_.empty() ? "{\"" : ",\"";
        line_ += key;
        line_ += "\":";
    }

    std::string line_;
};

std::string_view verdict_word(Verdict verdict) {
    switch (verdict) {
        case Verdict::passed:
            return "passed";
        case Verdict::failed:
            return "failed";
        case Verdict::ignored:
            break;
    }
    return "ignored";
}

class JsonReporter final : public Reporter {
public:
    explicit JsonReporter(Sink& out) : out_(out) {}

    void run_started(std::size_t to_run, std::size_t filtered_out) override {
        JsonLine("run_started")
            .count(to_run, "to_run")
            .count(filtered_out, "filtered_out")
            .write_to(out_);
    }

    void check_started(const CheckEntry& entry) override {
        JsonLine("check_started").text(entry.name, "name").write_to(out_);
    }

    void check_finished(const CheckEntry& entry, const Outcome& outcome) override {
        JsonLine line("check_finished");
        line.text(entry.name, "name")
            .text(verdict_word(outcome.verdict), "outcome")
            .number(decimal_seconds(outcome.duration), "seconds");
        // The message is written even when empty, while the line number appears only together with
        // a file.
        if (outcome.verdict == Verdict::failed) {
            line.text(outcome.message, "message");
            if (!outcome.file.empty()) {
                line.text(outcome.file, "file").count(outcome.line, "line");
            }
            if (!outcome.captured_out.empty()) {
                line.text(outcome.captured_out, "stdout");
            }
            if (!outcome.captured_err.empty()) {
                line.text(outcome.captured_err, "stderr");
            }
        }
        line.write_to(out_);
    }

    void run_finished(const Tally& tally) override {
        // A run in which nothing failed counts as passed, even if every check was ignored.
        JsonLine("run_finished")
            .text(tally.failed == 0 ? "passed" : "failed", "outcome")
            .count(tally.passed, "passed")
            .count(tally.failed, "failed")
            .count(tally.ignored, "ignored")
            .count(tally.filtered_out, "filtered_out")
            .number(decimal_seconds(tally.duration), "seconds")
            .write_to(out_);
    }

private:
    // Held by reference, so the sink must outlive the reporter.
    Sink& out_;
};

}  // namespace

std::unique_ptr<Reporter> make_json_reporter(Sink& out) {
    return std::make_unique<JsonReporter>(out);
}

}  // namespace brindlecot::runner
