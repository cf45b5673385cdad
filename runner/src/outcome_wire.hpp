// SPDX-License-Identifier: MIT
#pragma once
// An outcome as a child process sends it to the runner that started it: the verdict,
// the line and the duration, then the file and the message, each after its length.

#include "outcome.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace brindlecot::runner {

[[nodiscard]] std::string encode(const Outcome& outcome);

// The outcome in `data`, if `data` holds all of one and nothing more.
[[nodiscard]] std::optional<Outcome> decode(std::string_view data);

}  // namespace brindlecot::runner
