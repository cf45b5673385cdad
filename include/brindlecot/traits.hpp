// SPDX-License-Identifier: MIT
#pragma once
// Event de-duplication: reducing a list of events to the latest event per key.

#include <brindlecot/detail/float_evaluation.hpp>

#include <brindlecot/detail/dedupe_in_place.hpp>
#include <brindlecot/detail/dedupe_key.hpp>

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
///
/// An event type that lacks what this needs is refused with one line that says what is
/// missing.
/// @code
/// struct Event {
///     std::optional<std::uint32_t> object;  // no object: never merged
///     std::optional<std::uint32_t> dedupe_key() const { return object; }
/// };
/// std::vector<Event> latest = traits::dedupe_events(std::move(events));
/// @endcode
template <class E>
[[nodiscard]] std::vector<E> dedupe_events(std::vector<E> events) {
    constexpr bool keyed = requires {
        typename dedupe_key_t<E>;
    };
    static_assert(keyed,
                  "dedupe_events: the event type needs a member `dedupe_key() const` that "
                  "returns std::optional<K>");
    if constexpr (keyed) {
        static_assert(HashableKey<dedupe_key_t<E>>,
                      "dedupe_events: the key type K of `std::optional<K> dedupe_key() const` "
                      "needs std::hash<K> and == (and must be movable)");
    }
    static_assert(std::movable<E>, "dedupe_events: the event type must be movable");
    if constexpr (DedupeKeyed<E> && std::movable<E>) {
        return detail::dedupe_in_place<dedupe_key_t<E>>(std::move(events));
    } else {
        return events;
    }
}

}  // namespace brindlecot::traits
