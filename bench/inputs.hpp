// SPDX-License-Identifier: MIT
#pragma once
// Fixed, seeded inputs shared by the benchmarks, and the counters they report.

#include "counting_allocator.hpp"

#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <random>
#include <vector>

namespace brindlecot::bench {

using test_support::allocations_on_this_thread;
using test_support::bytes_allocated_on_this_thread;
using test_support::live_bytes;
using test_support::peak_bytes;
using test_support::reset_peak_bytes;

// Every benchmark cycles through this many distinct inputs, enough that the branch
// predictor cannot learn the sequence, few enough to stay in the first-level cache.
inline constexpr std::size_t input_count = 4096;

// The mesh sizes of the closest-point-on-mesh benchmarks: a wall or two, a room, a
// neighbourhood, a whole landblock.
inline constexpr std::array<std::size_t, 8> mesh_sizes{1, 2, 4, 8, 16, 64, 1000, 100000};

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

// Headings over several turns either way, so every quadrant and both signs of the
// cosine come up.
[[nodiscard]] inline const std::vector<float>& headings() {
    static const std::vector<float> values = [] {
        auto random = seeded_generator(2);
        std::vector<float> out(input_count);
        for (float& h : out) {
            h = uniform(random, -4.0f * std::numbers::pi_v<float>,
                        8.0f * std::numbers::pi_v<float>);
        }
        return out;
    }();
    return values;
}

// Counts the allocations its thread makes while it lives, and the bytes they asked for,
// and reports both per operation. Google Benchmark runs a single-threaded benchmark on
// the thread that started it.
class AllocationsPerOp {
public:
    explicit AllocationsPerOp(benchmark::State& state)
        : state_(state),
          start_(allocations_on_this_thread()),
          start_bytes_(bytes_allocated_on_this_thread()) {}
    AllocationsPerOp(const AllocationsPerOp&) = delete;
    AllocationsPerOp& operator=(const AllocationsPerOp&) = delete;
    ~AllocationsPerOp() {
        const auto per_op = [this](std::uint64_t total) {
            return benchmark::Counter(static_cast<double>(total) / static_cast<double>(ops_),
                                      benchmark::Counter::kAvgIterations);
        };
        // Both read before either counter goes in: inserting one allocates.
        const benchmark::Counter allocations =
            per_op(allocations_on_this_thread() - start_ - excluded_);
        const benchmark::Counter bytes =
            per_op(bytes_allocated_on_this_thread() - start_bytes_ - excluded_bytes_);
        state_.counters["allocs"] = allocations;
        state_.counters["bytes"] = bytes;
    }
    // Leaves out allocations (and their bytes) the benchmark makes outside the measured
    // operation.
    void exclude(std::uint64_t allocations, std::uint64_t bytes) noexcept {
        excluded_ += allocations;
        excluded_bytes_ += bytes;
    }
    // For a benchmark whose iteration does `ops` operations.
    void per_iteration(std::size_t ops) noexcept { ops_ = ops; }

private:
    benchmark::State& state_;
    std::uint64_t start_;
    std::uint64_t start_bytes_;
    std::uint64_t excluded_ = 0;
    std::uint64_t excluded_bytes_ = 0;
    std::size_t ops_ = 1;
};

}  // namespace brindlecot::bench
