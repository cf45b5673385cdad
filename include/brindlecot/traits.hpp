// SPDX-License-Identifier: MIT
#pragma once
// Event de-duplication: reducing a list of events to the latest event per key.

#include <brindlecot/detail/float_evaluation.hpp>

#include <brindlecot/detail/dedupe_key.hpp>
#include <brindlecot/detail/key_set.hpp>

#include <concepts>
#include <cstddef>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace brindlecot::traits {

// clang-format off
/// A key `std::unordered_set` can hold: movable, compared with ==, hashed by `std::hash`.
template <class K>
concept HashableKey = std::move_constructible<K> && std::equality_comparable<K> &&
                      std::default_initializable<std::hash<K>> &&
                      requires(const std::hash<K>& hash, const K& key) {
                          { hash(key) } -> std::convertible_to<std::size_t>;
                      };

/// The key type of an event type: K where `dedupe_key()` returns std::optional<K>.
template <class E>
using dedupe_key_t = typename detail::optional_value<
    std::remove_cvref_t<decltype(std::declval<const E&>().dedupe_key())>>::type;

/// An event type that says which thing, if any, an event is about: `dedupe_key() const`
/// returns the thing's key, or no key for an event that is about no particular thing.
template <class E>
concept DedupeKeyed = requires { typename dedupe_key_t<E>; } && HashableKey<dedupe_key_t<E>>;
// clang-format on

/// Keeps the latest event of each key and every event without a key, in input order.
///
/// The input list becomes the result, so the only allocation is the set of keys, which
/// grows with the distinct keys met, never with the length of the list; short lists
/// allocate nothing. Events are moved, never copied, so move-only event types work. A
/// duplicate is destroyed as soon as it is found. If anything throws (`dedupe_key`, the
/// key's hash, a move, or the key set's growth), the exception propagates and every
/// event is destroyed with the input list, each exactly once.
// clang-format off
template <DedupeKeyed E>
    requires std::movable<E>
// clang-format on
[[nodiscard]] std::vector<E> dedupe_events(std::vector<E> events) {
    // One backward pass: the first event met for a key is its latest and is kept, later
    // ones met for the same key are duplicates. Each keyed event costs one set look-up
    // that inserts the key if it is new. Integer keys go into a flat table, other keys
    // into a std::unordered_set (detail/key_set.hpp); the results are the same. A
    // duplicate found in the flat table costs its look-up and nothing more: the list is
    // not written to. The pass moves each kept event down to the back of the events kept
    // so far; then the kept events move to the front and the rest of the list is cut off.
    detail::KeySet<dedupe_key_t<E>> seen(events.size());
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

}  // namespace brindlecot::traits
