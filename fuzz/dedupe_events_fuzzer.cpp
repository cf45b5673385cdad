// traits::dedupe_events against a quadratic reference, on events that keep a ledger of
// their own lives.
//
// Each input event carries its position in the input. An event is kept exactly when it
// has no key or no later event shares its key, and the kept ones come back in input
// order. No event is ever copied, and every event ends exactly once: destroyed by the
// call as a duplicate or with the input, or returned and destroyed with the result.
// The same holds when dedupe_key throws part-way: the exception comes out and every
// event has still been destroyed exactly once.

#include "fuzz_target.hpp"

#include <brindlecot/traits.hpp>

#include <optional>
#include <string>
#include <vector>

namespace {

using brindlecot::fuzz::InputBytes;
using brindlecot::fuzz::property_broken;

struct KeyFailure {};

// What happened to the events of one input.
struct Ledger {
    std::vector<int> endings;  // per input position: how often an event holding it ended
    int copies = 0;
    int key_calls_left = -1;  // dedupe_key throws when this reaches 0; -1 never
};
Ledger ledger;

class Event {
public:
    Event(std::size_t position, std::optional<std::uint32_t> key) noexcept
        : position_(static_cast<int>(position)), key_(key) {}
    Event(Event&& other) noexcept : position_(other.position_), key_(other.key_) {
        other.position_ = moved_from;
    }
    Event& operator=(Event&& other) noexcept {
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
        if (ledger.key_calls_left >= 0 && ledger.key_calls_left-- == 0) {
            throw KeyFailure{};
        }
        return key_;
    }
    [[nodiscard]] int position() const noexcept { return position_; }

private:
    static constexpr int moved_from = -1;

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
    // Keys from a small range, so that duplicates are common; a zero byte has no key.
    std::vector<std::optional<std::uint32_t>> keys;
    for (const char byte : input.rest()) {
        const auto value = static_cast<std::uint8_t>(byte);
        keys.push_back(value == 0 ? std::nullopt : std::optional<std::uint32_t>(value % 13));
    }

    ledger =
        Ledger{std::vector<int>(keys.size(), 0), 0, throw_after < 0x80 ? -1 : throw_after - 0x80};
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

    std::vector<Event> events;
    events.reserve(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        events.emplace_back(i, keys[i]);
    }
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
    } catch (const KeyFailure&) {
        // Only the ledger tells now: every event must have ended all the same.
    }
    require_every_event_ended_once("after the call");
    return 0;
}
