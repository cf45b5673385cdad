#pragma once
// Counts every allocation the benchmark program makes through operator new.

#include <cstdint>

namespace brindlecot::bench {

// Allocations made so far by this program.
[[nodiscard]] std::uint64_t allocation_count() noexcept;

}  // namespace brindlecot::bench
