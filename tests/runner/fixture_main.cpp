// A program on the runner whose table holds every fixture check, crashing and golden
// ones included, for tests that run the runner as a process of its own.

#include "fixture_checks.hpp"
#include "runner/runner.hpp"

#include <algorithm>
#include <array>

namespace {

constexpr auto all_checks = [] {
    using brindlecot::runner::fixture::crashing_checks;
    using brindlecot::runner::fixture::safe_checks;
    namespace golden = brindlecot::runner::fixture::golden;
    std::array<brindlecot::runner::CheckEntry,
               safe_checks.size() + crashing_checks.size() + golden::checks.size()>
        table{};
    std::copy(golden::checks.begin(), golden::checks.end(),
              std::copy(crashing_checks.begin(), crashing_checks.end(),
                        std::copy(safe_checks.begin(), safe_checks.end(), table.begin())));
    return table;
}();

}  // namespace

int main(int argc, char** argv) {
    return brindlecot::runner::run(all_checks, argc, argv);
}
