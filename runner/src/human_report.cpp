// SPDX-License-Identifier: MIT
// The formats meant for people: pretty, a line per check, and terse, a character per
// check. Both end with every failure's message, as the check gave it, followed by what
// the check printed when that was captured, and a summary.

#include "report.hpp"
#include "report_text.hpp"

#include <string>
#include <utility>
#include <vector>

namespace brindlecot::runner {
namespace {

// Writes each result as it arrives and keeps the failed ones, so that their details can be printed
// together once the run is over. Terse and pretty share one class and part ways only where a
// finished check is shown; colour is settled at construction and applied through one helper. The
// counters and the failure list are not locked, so calls must not overlap, and the end of the run
// must be reported last.
constexpr std::string_view green = "\x1b[32m";
constexpr std::string_view red = "\x1b[31m";
constexpr std::string_view yellow = "\x1b[33m";
constexpr std::string_view plain = "\x1b[0m";

// Terse marks per line.
constexpr std::size_t marks_per_line = 80;

// The views point at string literals, so a Look can be returned and kept freely.
struct Look {
    std::string_view word;
    char mark;
    std::string_view color;
};

Look look_of(Verdict verdict) {
    switch (verdict) {
        case Verdict::passed:
            return {"ok", '.', green};
        case Verdict::failed:
            return {"FAILED", 'F', red};
        case Verdict::ignored:
            break;
    }
    // Ignored breaks out of the switch to land here, which gives every path a return value.
    return {"ignored", 'i', yellow};
}

class HumanReporter final : public Reporter {
public:
    HumanReporter(Sink& out, bool terse, bool color) : out_(out), terse_(terse), color_(color) {}

    void run_started(std::size_t to_run, std::size_t /*filtered_out*/) override {
        out_.write("running " + std::to_string(to_run) + (to_run == 1 ? " check\n" : " checks\n"));
    }

    void check_started(const CheckEntry& /*entry*/) override {}

    void check_finished(const CheckEntry& entry, const Outcome& outcome) override {
        const Look look = look_of(outcome.verdict);
        std::string text;
        if (terse_) {
            // The mark is a single char with no terminator, so the view is given its length.
            colored(text, std::string_view(&look.mark, 1), look.color);
            // The 80th mark ends its line and resets the count, so run_finished adds no second
            // line break after exactly 80 or 160 checks.
            if (++marks_on_line_ == marks_per_line) {
                text += '\n';
                marks_on_line_ = 0;
            }
        } else {
            text += "test ";
            text += entry.name;
            text += " ... ";
            colored(text, look.word, look.color);
            text += '\n';
        }
        out_.write(text);
        if (outcome.verdict == Verdict::failed) {
            // The outcome is copied, but the entry is only pointed to: it must stay in place until
            // run_finished has read its name.
            failures_.emplace_back(&entry, outcome);
        }
    }

    void run_finished(const Tally& tally) override {
        std::string text;
        // Pretty mode never counts marks, so this is for terse alone: after 83 checks, 3 marks
        // stand on an open line.
        if (marks_on_line_ != 0) {
            text += '\n';
        }
        for (const auto& [entry, outcome] : failures_) {
            text += "\nfailure of ";
            text += entry->name;
            if (!outcome.file.empty()) {
                text += " at " + outcome.file + ':' + std::to_string(outcome.line);
            }
            text += ":\n";
            append_lines(text, outcome.message);
            if (!outcome.captured_out.empty()) {
                text += "standard output:\n";
                append_lines(text, outcome.captured_out);
            }
            if (!outcome.captured_err.empty()) {
                text += "standard error:\n";
                append_lines(text, outcome.captured_err);
            }
        }
        text += "\nsummary: ";
        // Ignored checks, or a run of none, still give "ok".
        if (tally.failed == 0) {
            colored(text, "ok", green);
        } else {
            colored(text, "FAILED", red);
        }
        text += ". " + std::to_string(tally.passed) + " passed, " + std::to_string(tally.failed) +
                " failed, " + std::to_string(tally.ignored) + " ignored, " +
                std::to_string(tally.filtered_out) + " filtered out; finished in " +
                decimal_seconds(tally.duration) + "s\n";
        out_.write(text);
    }

private:
    // `lines` as they are, ending in a line break.
    static void append_lines(std::string& text, std::string_view lines) {
        text += lines;
        // Empty text gets a line break too, so a failure without a message shows a blank line.
        if (!lines.ends_with('\n')) {
            text += '\n';
        }
    }

    void colored(std::string& text, std::string_view word, std::string_view color) const {
        if (color_) {
            text += color;
            text += word;
            text += plain;
        } else {
            text += word;
        }
    }

    Sink& out_;
    bool terse_;
    bool color_;
    std::size_t marks_on_line_ = 0;
    std::vector<std::pair<const CheckEntry*, Outcome>> failures_;
};

}  // namespace

std::unique_ptr<Reporter> make_human_reporter(Sink& out, bool terse, bool color) {
    return std::make_unique<HumanReporter>(out, terse, color);
}

}  // namespace brindlecot::runner
