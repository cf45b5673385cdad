#pragma once
// Counts every allocation the benchmark program makes through operator new, and the
// bytes it holds from it.

#include <cstdint>

namespace brindlecot::bench {

// Allocations made so far by this program.
[[nodiscard]] std::uint64_t allocation_count() noexcept;

// Bytes held now from operator new, each block counted at its usable size.
[[nodiscard]] std::uint64_t live_bytes() noexcept;

// The most bytes held at once since the last `reset_peak_bytes`.
[[nodiscard]] std::uint64_t peak_bytes() noexcept;

// Starts a new peak from the bytes held now.
void reset_peak_bytes() noexcept;

}  // namespace brindlecot::bench
