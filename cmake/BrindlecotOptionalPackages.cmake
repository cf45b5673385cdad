# SPDX-License-Identifier: MIT
# Some tests need a package that the library itself does not: {fmt}, spdlog, MPFR,
# pkg-config and the like. Each is looked for at configure time; when one is missing its
# tests are left out with one status line that names the package and the Debian package
# that brings it, so that a machine with only CMake, Ninja and a compiler still builds
# and passes every test it can run. CI sets BRINDLECOT_REQUIRE_ALL_TESTS, which turns a
# missing package into a configure error, so that nothing is ever skipped there unseen.
option(BRINDLECOT_REQUIRE_ALL_TESTS
    "Stop at configure time when a package that some test needs is missing" OFF)

# brindlecot_missing_package(<package> <debian package> <what is left out>)
function(brindlecot_missing_package package debian left_out)
    if(BRINDLECOT_REQUIRE_ALL_TESTS)
        message(FATAL_ERROR "${package} not found (Debian: ${debian}), needed for ${left_out}; "
                            "BRINDLECOT_REQUIRE_ALL_TESTS is ON")
    endif()
    message(STATUS "${package} not found (Debian: ${debian}): ${left_out} left out")
endfunction()
