// SPDX-License-Identifier: MIT
#pragma once
// The pass of dedupe_events over an event type already checked (traits.hpp).

#include <brindlecot/detail/float_evaluation.hpp>
#include <brindlecot/detail/key_set.hpp>

#include <utility>
#include <vector>

namespace brindlecot::traits::detail {

// dedupe_events for events whose dedupe_key() returns std::optional<K>.
template <class K, class E>
[[nodiscard]] std::vector<E> dedupe_in_place(std::vector<E> events) {
    // One backward pass: the first event met for a key is its latest and is kept, later
    // ones met for the same key are duplicates. Each keyed event costs one set look-up
    // that inserts the key if it is new. Integer keys go into a flat table, other keys
    // into a std::unordered_set (detail/key_set.hpp); the results are the same. A
    // duplicate found in the flat table costs its look-up and nothing more: the list is
    // not written to. The pass moves each kept event down to the back of the events kept
    // so far; then the kept events move to the front and the rest of the list is cut off.
    KeySet<K> seen(events.size());
    auto lookup = seen.lookup();
    // [kept, end) holds the events kept so far, in input order; the slots between the
    // current event and `kept` hold only moved-from events.
    E* const first = events.data();
    E* kept = first + events.size();
    for (E* event = kept; event != first;) {
        --event;
        const bool keep = seen.keeps(event->dedupe_key(), lookup);
        if (keep) {
            if (--kept != event) {
                *kept = std::move(*event);
            }
        } else {
            // Its value ends here; the moved-from shell goes with the list's front.
            [[maybe_unused]] const E duplicate = std::move(*event);
        }
    }
    events.erase(events.begin(), events.begin() + (kept - first));
    return events;
}

}  // namespace brindlecot::traits::detail
