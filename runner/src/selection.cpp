// SPDX-License-Identifier: MIT
#include "selection.hpp"

#include <algorithm>
#include <string_view>

namespace brindlecot::runner {
namespace {

// Sorts the entries of a table, in one pass and in their order, into those filtered out, which are
// only counted, and those selected, which are marked to run or to be reported as ignored. chosen
// decides by name: one matching filter lets an entry in, and one matching skip pattern keeps it
// out all the same.
bool chosen(const CheckEntry& entry, const Options& options) {
    const auto matches = [&](std::string_view filter) {
        return options.exact ? entry.name == filter
                             : entry.name.find(filter) != std::string_view::npos;
    };
    // Skip patterns match any part of a name, even when `exact` binds the filters to whole names.
    const auto contains = [&](std::string_view pattern) {
        return entry.name.find(pattern) != std::string_view::npos;
    };
    return (options.filters.empty() ||
            std::any_of(options.filters.begin(), options.filters.end(), matches)) &&
           std::none_of(options.skips.begin(), options.skips.end(), contains);
}

}  // namespace

Selection select(std::span<const CheckEntry> table, const Options& options) {
    Selection selection;
    for (const CheckEntry& entry : table) {
        if (!chosen(entry, options)) {
            ++selection.filtered_out;
            continue;
        }
        const bool run = !entry.ignored || options.include_ignored;
        // The row points into the table, which must therefore outlive the selection.
        selection.rows.push_back({&entry, run});
        selection.to_run += run ? 1 : 0;
    }
    return selection;
}

}  // namespace brindlecot::runner
