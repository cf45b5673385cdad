#pragma once
// Counts every allocation the benchmark program makes through operator new.

#include <cstdint>

namespace brindlecot::bench {

// Allocations made so far by this program.
[[nodiscard]] std::uint64_t allocation_count() noexcept;

// Bytes asked for by those allocations.
[[nodiscard]] std::uint64_t allocated_bytes() noexcept;

}  // namespace brindlecot::bench
