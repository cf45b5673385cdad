// SPDX-License-Identifier: MIT
#include "test_main.hpp"

#include <brindlecot_runner/runner.hpp>

// The runner's result becomes the exit status of the test program.
int main(int argc, char** argv) {
    return brindlecot::runner::run(brindlecot::test_support::program_table(), argc, argv);
}
