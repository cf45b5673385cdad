// SPDX-License-Identifier: MIT
#pragma once
// Names for the exception codes that end a Windows process.

#include <cstdint>
#include <optional>
#include <string>

namespace brindlecot::runner {

// For an exit code that is an exception code (an error status, 0xC0000000 and up):
// "exception 0xC0000005 (access violation)", or "exception 0xC0000123" for one without
// a name here. None for an ordinary exit status.
[[nodiscard]] std::optional<std::string> describe_exception(std::uint32_t exit_code);

}  // namespace brindlecot::runner
