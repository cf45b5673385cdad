// SPDX-License-Identifier: MIT
#pragma once
// Which rows of a table a run takes, and which of those it runs: the filters, the skip
// patterns and the ignored flag, decided in one place.

#include "options.hpp"

#include <brindlecot_runner/check.hpp>

#include <cstddef>
#include <span>
#include <vector>

namespace brindlecot::runner {

struct SelectedRow {
    const CheckEntry* entry = nullptr;
    bool run = true;  // false: an ignored row, reported as ignored instead of run
};

struct Selection {
    std::vector<SelectedRow> rows;  // in table order
    std::size_t to_run = 0;         // the rows whose `run` is set
    std::size_t filtered_out = 0;   // the table's rows that were not selected
};

[[nodiscard]] Selection select(std::span<const CheckEntry> table, const Options& options);

}  // namespace brindlecot::runner
