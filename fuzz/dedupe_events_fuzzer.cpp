// SPDX-License-Identifier: MIT
// traits::dedupe_events against a quadratic reference, on events that keep a ledger of
// their own lives.
//
// Each input event carries its position in the input. An event is kept exactly when it
// has no key or no later event shares its key, and the kept ones come back in input
// order. No event is ever copied, and every event ends exactly once: destroyed by the
// call as a duplicate or with the input, or returned and destroyed with the result.
// The same holds when dedupe_key or a move throws part-way: the exception comes out and
// every event has still been destroyed exactly once.
//
// Input: a byte that says after how many calls something throws (below 0x80: never), a
// byte that shapes the keys, then one byte per event. The shape byte's low five bits
// shift every key left, its bit 5 makes moves throw instead of dedupe_key, and its top
// bit widens the keys from 13 values to 256, so that the key table has to grow.

#include "fuzz_target.hpp"

#include <brindlecot/traits.hpp>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using brindlecot::fuzz::InputBytes;
using brindlecot::fuzz::property_broken;

struct Failure {};

// What happened to the events of one input.
struct Ledger {
    std::vector<int> endings;  // per input position: how often an event holding it ended
    int copies = 0;
    int calls_left = -1;      // the failing call throws when this reaches 0; -1 never
    bool moves_fail = false;  // moves fail, rather than dedupe_key
};
Ledger ledger;

class Event {
public:
    Event(std::size_t position, std::optional<std::uint32_t> key) noexcept
        : position_(static_cast<int>(position)), key_(key) {}
    // A failing move throws before it changes anything. Not noexcept on purpose.
    // NOLINTNEXTLINE(performance-noexcept-move-constructor)
    Event(Event&& other) : position_(other.position_), key_(other.key_) {
        fail_if_due(true);
        other.position_ = moved_from;
    }
    // NOLINTNEXTLINE(performance-noexcept-move-constructor)
    Event& operator=(Event&& other) {
        fail_if_due(true);
        end();
        position_ = other.position_;
        key_ = other.key_;
        other.position_ = moved_from;
        return *this;
    }
    Event(const Event& other) : position_(other.position_), key_(other.key_) { ++ledger.copies; }
    Event& operator=(const Event& other) {
        end();
        position_ = other.position_;
        key_ = other.key_;
        ++ledger.copies;
        return *this;
    }
    ~Event() { end(); }

    [[nodiscard]] std::optional<std::uint32_t> dedupe_key() const {
        fail_if_due(false);
        return key_;
    }
    [[nodiscard]] int position() const noexcept { return position_; }

private:
    static constexpr int moved_from = -1;

    static void fail_if_due(bool moving) {
        if (ledger.moves_fail == moving && ledger.calls_left >= 0 && ledger.calls_left-- == 0) {
            throw Failure{};
        }
    }

    void end() const noexcept {
        if (position_ != moved_from) {
            ++ledger.endings[static_cast<std::size_t>(position_)];
        }
    }

    int position_;
    std::optional<std::uint32_t> key_;
};

void require_every_event_ended_once(const std::string& when) {
    for (std::size_t i = 0; i < ledger.endings.size(); ++i) {
        if (ledger.endings[i] != 1) {
            property_broken(when + ": event " + std::to_string(i) + " ended " +
                            std::to_string(ledger.endings[i]) + " times");
        }
    }
    if (ledger.copies != 0) {
        property_broken(when + ": " + std::to_string(ledger.copies) + " events copied");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    InputBytes input(data, size);
    const auto throw_after = input.take<std::uint8_t>();
    const auto shape = input.take<std::uint8_t>();
    const int shift = shape & 0x1F;
    const std::uint32_t values = (shape & 0x80) != 0 ? 256 : 13;
    // Keys from a small range, so that duplicates are common; a zero byte has no key.
    std::vector<std::optional<std::uint32_t>> keys;
    for (const char byte : input.rest()) {
        const auto value = static_cast<std::uint8_t>(byte);
        keys.push_back(value == 0 ? std::nullopt
                                  : std::optional<std::uint32_t>((value % values) << shift));
    }

    ledger = Ledger{std::vector<int>(keys.size(), 0), 0,
                    throw_after < 0x80 ? -1 : throw_after - 0x80, (shape & 0x20) != 0};
    std::vector<int> expected;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        bool superseded = false;
        for (std::size_t j = i + 1; j < keys.size() && keys[i]; ++j) {
            superseded = superseded || keys[j] == keys[i];
        }
        if (!superseded) {
            expected.push_back(static_cast<int>(i));
        }
    }

    const int calls_left = std::exchange(ledger.calls_left, -1);
    std::vector<Event> events;
    events.reserve(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        events.emplace_back(i, keys[i]);
    }
    ledger.calls_left = calls_left;
    try {
        const std::vector<Event> kept = brindlecot::traits::dedupe_events(std::move(events));
        std::vector<int> positions;
        for (const Event& event : kept) {
            positions.push_back(event.position());
            if (ledger.endings[static_cast<std::size_t>(event.position())] != 0) {
                property_broken("returned event " + std::to_string(event.position()) +
                                " already ended");
            }
        }
        if (positions != expected) {
            property_broken("the kept events differ from the reference");
        }
    } catch (const Failure&) {
        // Only the ledger tells now: every event must have ended all the same.
    }
    require_every_event_ended_once("after the call");
    return 0;
}
