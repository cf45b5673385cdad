// SPDX-License-Identifier: MIT
#pragma once
// The event type the checks of the traits module de-duplicate.

#include <brindlecot_runner/assertions.hpp>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <variant>

namespace brindlecot::traits::tests {

// An event that is either an update of the thing with key `key`, or some other event
// about no particular thing.
struct TestEvent {
    struct Update {
        std::uint32_t key = 0;
        std::string text;
        friend bool operator==(const Update&, const Update&) = default;
    };
    struct Other {
        std::uint32_t value = 0;
        friend bool operator==(const Other&, const Other&) = default;
    };

    std::variant<Update, Other> variant;

    // Updates are keyed by their thing; other events have no key.
    [[nodiscard]] std::optional<std::uint32_t> dedupe_key() const {
        if (const auto* update = std::get_if<Update>(&variant)) {
            return update->key;
        }
        return std::nullopt;
    }

    friend bool operator==(const TestEvent&, const TestEvent&) = default;

    // Debug text: Update(1, "A") or Other(10), whatever the stream's state.
    friend std::ostream& operator<<(std::ostream& os, const TestEvent& event) {
        std::string text;
        if (const auto* update = std::get_if<Update>(&event.variant)) {
            text = runner::message("Update(", update->key, ", ");
            runner::append_debug(text, update->text);
        } else {
            text = runner::message("Other(", std::get<Other>(event.variant).value);
        }
        text += ')';
        os.width(0);
        return os.write(text.data(), static_cast<std::streamsize>(text.size()));
    }
};

using Update = TestEvent::Update;
using Other = TestEvent::Other;

}  // namespace brindlecot::traits::tests
