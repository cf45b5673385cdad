#pragma once
// Counts the allocations made through the global operator new, per thread, so that a
// check or a benchmark sees its own allocations only. A program that links the
// brindlecot_counting_allocator target gets the counting operators in place of the
// standard ones.

#include <cstdint>

namespace brindlecot::test_support {

// Allocations made so far on the calling thread.
[[nodiscard]] std::uint64_t allocations_on_this_thread() noexcept;

}  // namespace brindlecot::test_support
