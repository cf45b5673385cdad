// SPDX-License-Identifier: MIT
// A program on the runner whose table holds every fixture check, crashing and golden
// ones included, for tests that run the runner as a process of its own. In its
// environment, BRINDLECOT_FIXTURE_TABLE=hostile gives it the hostile checks as its
// table instead, and BRINDLECOT_FIXTURE_UNFLUSHED a text it writes to standard output
// through stdio, unflushed, before the run.

#include "fixture_checks.hpp"
#include "isolated_child.hpp"

#include <brindlecot_runner/check_tables.hpp>
#include <brindlecot_runner/runner.hpp>

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

namespace fixture = brindlecot::runner::fixture;
constexpr auto all_checks = brindlecot::runner::join_tables(
    fixture::safe_checks, fixture::crashing_checks, fixture::golden::checks);

}  // namespace

int main(int argc, char** argv) {
    const std::string_view first = argc > 1 ? argv[1] : "";
    fixture::hostile::be_the_grandchild_if_asked(argc, argv);
    if (const char* unflushed = std::getenv("BRINDLECOT_FIXTURE_UNFLUSHED");
        unflushed != nullptr && first != brindlecot::runner::isolated_child_option) {
        std::fputs(unflushed, stdout);
    }
    const char* table = std::getenv("BRINDLECOT_FIXTURE_TABLE");
    if (table != nullptr && std::string_view(table) == "hostile") {
        return brindlecot::runner::run(fixture::hostile::checks, argc, argv);
    }
    return brindlecot::runner::run(all_checks, argc, argv);
}
