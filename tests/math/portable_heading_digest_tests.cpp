// SPDX-License-Identifier: MIT
// With BRINDLECOT_PORTABLE_MATH the headings are the same bits on every platform: a digest
// of from_heading, to_heading and heading_to over a fixed spread of inputs must equal the
// one committed constant on x86-64, aarch64 and Windows alike. (The default mode's headings
// follow the C library, so this program is built only in the portable mode.)

#include "portable_heading_digest.hpp"
#include "test_main.hpp"

#include <brindlecot_runner/assertions.hpp>

#include <array>

namespace brindlecot::math::further_tests {
namespace {

static_assert(portable_math, "built only with BRINDLECOT_PORTABLE_MATH");

BRINDLECOT_CHECK(headings_match_the_committed_digest) {
    BC_ASSERT_EQ(heading_digest(), expected_heading_digest);
}

constexpr std::array checks{
    BRINDLECOT_CHECK_ROW("math::further::portable_headings::", headings_match_the_committed_digest),
};

}  // namespace
}  // namespace brindlecot::math::further_tests

BRINDLECOT_TEST_PROGRAM(brindlecot::math::further_tests::checks);
