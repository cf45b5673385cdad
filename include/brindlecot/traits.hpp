#pragma once
// Event de-duplication: reducing a list of events to the latest event per key.

#include <brindlecot/float_evaluation.hpp>

#include <brindlecot/traits/key_set.hpp>

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace brindlecot::traits {

namespace detail {

template <class T>
struct optional_value {};
template <class T>
struct optional_value<std::optional<T>> {
    using type = T;
};

}  // namespace detail

// clang-format off
// A key `std::unordered_set` can hold: movable, compared with ==, hashed by `std::hash`.
template <class K>
concept HashableKey = std::move_constructible<K> && std::equality_comparable<K> &&
                      std::default_initializable<std::hash<K>> &&
                      requires(const std::hash<K>& hash, const K& key) {
                          { hash(key) } -> std::convertible_to<std::size_t>;
                      };

// The key type of an event type: K where `dedupe_key()` returns std::optional<K>.
template <class E>
using dedupe_key_t = typename detail::optional_value<
    std::remove_cvref_t<decltype(std::declval<const E&>().dedupe_key())>>::type;

// An event type that says which thing, if any, an event is about: `dedupe_key() const`
// returns the thing's key, or no key for an event that is about no particular thing.
template <class E>
concept DedupeKeyed = requires { typename dedupe_key_t<E>; } && HashableKey<dedupe_key_t<E>>;
// clang-format on

// Keeps the latest event of each key and every event without a key, in input order.
//
// One backward pass: the first event met for a key is its latest and is kept, later
// ones met for the same key are duplicates. Each keyed event costs one set insertion,
// whose result tells whether the key was new. Integer keys go into a flat table,
// other keys into a std::unordered_set (key_set.hpp); the results are the same. The
// result and the key set, each sized for the whole input, are the only allocations.
// Events are moved, never copied, so move-only event types work. The input is
// consumed from its back as the pass goes: a duplicate is destroyed as soon as it is
// found, and so is the moved-from shell of a kept event. If anything throws (an
// allocation, `dedupe_key`, the key's hash or a move), the exception propagates and
// every event is destroyed with the two lists.
// clang-format off
template <DedupeKeyed E>
    requires std::movable<E>
// clang-format on
[[nodiscard]] std::vector<E> dedupe_events(std::vector<E> events) {
    std::vector<E> kept;
    kept.reserve(events.size());
    detail::KeySet<dedupe_key_t<E>> seen(events.size());
    while (!events.empty()) {
        E& event = events.back();
        if (auto key = event.dedupe_key(); !key || seen.insert(std::move(*key))) {
            kept.push_back(std::move(event));
        }
        events.pop_back();
    }
    std::reverse(kept.begin(), kept.end());
    return kept;
}

}  // namespace brindlecot::traits
