// SPDX-License-Identifier: MIT
#pragma once
// The main of every test program: it runs the program's table on the runner, with the
// runner's command line. A test program links brindlecot_test_main and names its table
// once, at namespace scope:
//
//   BRINDLECOT_TEST_PROGRAM(brindlecot::guid::further_tests::checks);

#include <brindlecot_runner/check.hpp>

#include <span>

namespace brindlecot::test_support {

// The table of the test program; defined by BRINDLECOT_TEST_PROGRAM.
[[nodiscard]] std::span<const runner::CheckEntry> program_table() noexcept;

}  // namespace brindlecot::test_support

// Written at global scope.
#define BRINDLECOT_TEST_PROGRAM(table)                   \
    std::span<const brindlecot::runner::CheckEntry>      \
    brindlecot::test_support::program_table() noexcept { \
        return (table);                                  \
    }
