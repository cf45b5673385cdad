// SPDX-License-Identifier: MIT
// The runner's own tests, run by the runner: the tables of every test file, joined.

#include "test_main.hpp"
#include "test_tables.hpp"

#include <vector>

namespace brindlecot::runner::tests {
namespace {

std::span<const CheckEntry> all_checks() {
    static const std::vector<CheckEntry> table = [] {
        std::vector<CheckEntry> joined;
        for (const auto part : {command_line_checks(), outcome_checks(), report_format_checks(),
                                child_process_checks(), golden_report_checks()}) {
            joined.insert(joined.end(), part.begin(), part.end());
        }
        return joined;
    }();
    return table;
}

}  // namespace
}  // namespace brindlecot::runner::tests

BRINDLECOT_TEST_PROGRAM(brindlecot::runner::tests::all_checks());
