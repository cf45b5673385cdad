// SPDX-License-Identifier: MIT
#include "runner/runner.hpp"
#include "selfcheck/check_table.hpp"

// One failed check makes the process exit with 101.
int main(int argc, char** argv) {
    return brindlecot::runner::run(brindlecot::selfcheck::check_table, argc, argv);
}
