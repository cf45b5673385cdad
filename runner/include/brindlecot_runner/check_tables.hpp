// SPDX-License-Identifier: MIT
#pragma once
// Building one check table out of several: the self-check program joins its modules'
// tables, and test programs join theirs.

#include <brindlecot_runner/check.hpp>

#include <algorithm>
#include <array>
#include <cstddef>

namespace brindlecot::runner {

// The rows of `parts`, in the order given.
template <std::size_t... Sizes>
[[nodiscard]] constexpr auto join_tables(const std::array<CheckEntry, Sizes>&... parts) {
    std::array<CheckEntry, (Sizes + ... + 0)> all{};
    auto out = all.begin();
    ((out = std::copy(parts.begin(), parts.end(), out)), ...);
    return all;
}

}  // namespace brindlecot::runner
