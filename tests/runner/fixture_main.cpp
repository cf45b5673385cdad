// SPDX-License-Identifier: MIT
// A program on the runner whose table holds every fixture check, crashing and golden
// ones included, for tests that run the runner as a process of its own.

#include "fixture_checks.hpp"
#include "runner/check_tables.hpp"
#include "runner/runner.hpp"

namespace {

namespace fixture = brindlecot::runner::fixture;
constexpr auto all_checks = brindlecot::runner::join_tables(
    fixture::safe_checks, fixture::crashing_checks, fixture::golden::checks);

}  // namespace

int main(int argc, char** argv) {
    return brindlecot::runner::run(all_checks, argc, argv);
}
