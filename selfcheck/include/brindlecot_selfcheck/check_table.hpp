// SPDX-License-Identifier: MIT
#pragma once
// The self-check program's table: every module's checks, in byte order of their names.

#include "math/checks.hpp"
#include "position/checks.hpp"
#include "sequence/checks.hpp"
#include "traits/checks.hpp"

#include <brindlecot_runner/check.hpp>
#include <brindlecot_runner/check_tables.hpp>

#include <algorithm>
#include <span>

namespace brindlecot::selfcheck {

// Strictly increasing names: sorted in byte order, and no name twice.
[[nodiscard]] constexpr bool names_strictly_ascending(std::span<const runner::CheckEntry> table) {
    return std::adjacent_find(table.begin(), table.end(), [](const auto& a, const auto& b) {
               return !(a.name < b.name);
           }) == table.end();
}

inline constexpr auto check_table = runner::join_tables(
    math::tests::checks, position::tests::checks, sequence::tests::checks, traits::tests::checks);

static_assert(names_strictly_ascending(check_table),
              "check names must be unique and sorted in byte order");

}  // namespace brindlecot::selfcheck
