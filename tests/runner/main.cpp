// The runner's own tests, run by the runner.

#include "runner/runner.hpp"
#include "test_tables.hpp"

#include <vector>

int main(int argc, char** argv) {
    namespace tests = brindlecot::runner::tests;
    std::vector<brindlecot::runner::CheckEntry> table;
    for (const auto part :
         {tests::command_line_checks(), tests::outcome_checks(), tests::report_format_checks(),
          tests::child_process_checks(), tests::golden_report_checks()}) {
        table.insert(table.end(), part.begin(), part.end());
    }
    return brindlecot::runner::run(table, argc, argv);
}
