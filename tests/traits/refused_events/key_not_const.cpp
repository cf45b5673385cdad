// SPDX-License-Identifier: MIT
// An event type whose dedupe_key() is not const: dedupe_events must refuse it with a line
// that says what it lacks.
#include <brindlecot/traits.hpp>

#include <cstdint>
#include <optional>
#include <vector>

struct Event {
    std::optional<std::uint32_t> key;
    std::optional<std::uint32_t> dedupe_key() { return key; }
};

std::vector<Event> reduce(std::vector<Event> events) {
    return brindlecot::traits::dedupe_events(std::move(events));
}
