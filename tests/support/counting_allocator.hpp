// SPDX-License-Identifier: MIT
#pragma once
// Counts the allocations made through the global operator new, and the bytes they hold,
// per thread, so that a check or a benchmark sees its own allocations only. A program
// that links the brindlecot_counting_allocator target gets the counting operators in
// place of the standard ones.

#include <cstdint>

namespace brindlecot::test_support {

// Allocations made so far on the calling thread.
[[nodiscard]] std::uint64_t allocations_on_this_thread() noexcept;

// Bytes requested by those allocations.
[[nodiscard]] std::uint64_t bytes_allocated_on_this_thread() noexcept;

// Bytes requested through operator new on the calling thread and not yet given back
// there. A block freed on another thread than the one that made it counts against the
// freeing thread, so measure a piece of work that allocates and frees on one thread.
[[nodiscard]] std::int64_t live_bytes() noexcept;

// The most `live_bytes` held at once on the calling thread since the last
// `reset_peak_bytes`.
[[nodiscard]] std::int64_t peak_bytes() noexcept;

// Starts a new peak from the bytes held now.
void reset_peak_bytes() noexcept;

}  // namespace brindlecot::test_support
