#pragma once
// Wrapping sequence-number order.

namespace brindlecot::sequence {}  // namespace brindlecot::sequence
