// SPDX-License-Identifier: MIT
#pragma once
// Names for the signals that end a child process.

#include <string>

namespace brindlecot::runner {

// "SIGSEGV (segmentation fault)", or "signal 42" for one without a name here.
[[nodiscard]] std::string describe_signal(int signal_number);

}  // namespace brindlecot::runner
