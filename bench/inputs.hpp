#pragma once
// Fixed, seeded inputs shared by the benchmarks, and the counters they report.

#include "counting_allocator.hpp"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

namespace brindlecot::bench {

using test_support::allocations_on_this_thread;
using test_support::live_bytes;
using test_support::peak_bytes;
using test_support::reset_peak_bytes;

// Every benchmark cycles through this many distinct inputs, enough that the branch
// predictor cannot learn the sequence, few enough to stay in the first-level cache.
inline constexpr std::size_t input_count = 4096;

// The generator every input set starts from: the same inputs in every run.
[[nodiscard]] inline std::mt19937 seeded_generator(std::uint32_t salt) {
    return std::mt19937{0x6272696Eu ^ salt};
}

// The next 32 random bits.
[[nodiscard]] inline std::uint32_t bits(std::mt19937& random) {
    return static_cast<std::uint32_t>(random());
}

[[nodiscard]] inline float uniform(std::mt19937& random, float low, float high) {
    return std::uniform_real_distribution<float>{low, high}(random);
}

// Counts the allocations its thread makes while it lives and reports them per iteration.
// Google Benchmark runs a single-threaded benchmark on the thread that started it.
class AllocationsPerOp {
public:
    explicit AllocationsPerOp(benchmark::State& state)
        : state_(state), start_(allocations_on_this_thread()) {}
    AllocationsPerOp(const AllocationsPerOp&) = delete;
    AllocationsPerOp& operator=(const AllocationsPerOp&) = delete;
    ~AllocationsPerOp() {
        state_.counters["allocs"] = benchmark::Counter(
            static_cast<double>(allocations_on_this_thread() - start_ - excluded_),
            benchmark::Counter::kAvgIterations);
    }
    // Leaves out allocations the benchmark makes outside the measured operation.
    void exclude(std::uint64_t allocations) noexcept { excluded_ += allocations; }

private:
    benchmark::State& state_;
    std::uint64_t start_;
    std::uint64_t excluded_ = 0;
};

}  // namespace brindlecot::bench
