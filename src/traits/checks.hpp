// SPDX-License-Identifier: MIT
#pragma once
// The self-check program's checks of the traits module.

#include "traits/test_event.hpp"

#include <brindlecot/traits.hpp>
#include <brindlecot_runner/assertions.hpp>
#include <brindlecot_runner/check.hpp>

#include <array>
#include <cstddef>
#include <utility>
#include <vector>

namespace brindlecot::traits::tests {

// Of several Updates with the same number only the last survives, at its own place: "A" and "B"
// give way to the final "C", which stays behind Other{20}. Update 2 is kept although its text is
// also "C", and the Others keep their order.
BRINDLECOT_CHECK(test_dedupe_events) {
    std::vector<TestEvent> events{
        {Update{1, "A"}}, {Other{10}}, {Update{1, "B"}},
        {Update{2, "C"}}, {Other{20}}, {Update{1, "C"}},
    };
    const std::vector<TestEvent> result = dedupe_events(std::move(events));
    BC_ASSERT_EQ(result.size(), std::size_t{4});
    BC_ASSERT_EQ(result, (std::vector<TestEvent>{
                             {Other{10}}, {Update{2, "C"}}, {Other{20}}, {Update{1, "C"}}}));
}

inline constexpr std::array checks{
    BRINDLECOT_CHECK_ROW("traits::tests::", test_dedupe_events),
};

}  // namespace brindlecot::traits::tests
