// SPDX-License-Identifier: MIT
#include <brindlecot_runner/runner.hpp>
#include <brindlecot_selfcheck/check_table.hpp>

// Runs the self-check table as the arguments ask and returns the runner's status.
int main(int argc, char** argv) {
    return brindlecot::runner::run(brindlecot::selfcheck::check_table, argc, argv);
}
