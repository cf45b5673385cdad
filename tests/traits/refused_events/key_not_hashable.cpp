// SPDX-License-Identifier: MIT
// An event type whose key has no std::hash: dedupe_events must refuse it with a line that
// says what the key lacks.
#include <brindlecot/traits.hpp>

#include <optional>
#include <vector>

struct Key {
    int id = 0;
    friend bool operator==(const Key&, const Key&) = default;
};

struct Event {
    std::optional<Key> key;
    std::optional<Key> dedupe_key() const { return key; }
};

std::vector<Event> reduce(std::vector<Event> events) {
    return brindlecot::traits::dedupe_events(std::move(events));
}
