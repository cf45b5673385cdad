// SPDX-License-Identifier: MIT
// Event de-duplication over lists of 16 to 1 000 000 events whose keyed events are
// 1 %, 25 % or 100 % distinct: the library against the plain backward pass with a
// reserved std::unordered_set, on a 16-byte event type that counts its copies.
//
// Each case is measured twice. The steady loop calls the operation over and over, so
// the allocator has adapted to it and reuses the same blocks. The cold figure hands
// every free page back to the system (malloc_trim) before each call, so both sides
// start from the same heap and pay for whatever fresh memory they take, page faults
// and all, as they would in a long-running program whose heap holds other work. Each
// case also reports the most bytes each side holds at once beyond its input.

#include "inputs.hpp"

#include <brindlecot/traits.hpp>

#include <malloc.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>

namespace brindlecot::bench {
namespace {

std::uint64_t event_copies = 0;

// A 16-byte event that counts every copy made of it; moves are free and uncounted.
struct CountingEvent {
    std::uint32_t key = 0;
    std::uint32_t keyed = 0;  // 0: no key
    std::uint64_t payload = 0;

    CountingEvent(std::uint32_t k, bool has_key, std::uint64_t p)
        : key(k), keyed(has_key ? 1 : 0), payload(p) {}
    CountingEvent(const CountingEvent& other)
        : key(other.key), keyed(other.keyed), payload(other.payload) {
        ++event_copies;
    }
    CountingEvent& operator=(const CountingEvent& other) {
        key = other.key;
        keyed = other.keyed;
        payload = other.payload;
        ++event_copies;
        return *this;
    }
    CountingEvent(CountingEvent&&) noexcept = default;
    CountingEvent& operator=(CountingEvent&&) noexcept = default;
    ~CountingEvent() = default;

    [[nodiscard]] std::optional<std::uint32_t> dedupe_key() const {
        return keyed != 0 ? std::optional<std::uint32_t>{key} : std::nullopt;
    }
};
static_assert(sizeof(CountingEvent) == 16);

// A bijection on 32 bits whose outputs look random: distinct inputs, distinct keys.
constexpr std::uint32_t scramble(std::uint32_t x) noexcept {
    x ^= x >> 16;
    x *= 0x85EBCA6Bu;
    x ^= x >> 13;
    x *= 0xC2B2AE35u;
    x ^= x >> 16;
    return x;
}

// N events, one in eight without a key. `distinct_percent` of the keyed events carry
// distinct keys (at least one): every key occurs, the rest of the keyed events draw
// from them at random, in random order. The keys spread over the whole 32-bit range.
std::vector<CountingEvent> event_list(std::size_t n, std::size_t distinct_percent) {
    auto random = seeded_generator(static_cast<std::uint32_t>(n * 1000 + distinct_percent));
    std::vector<bool> keyed(n);
    std::size_t keyed_count = 0;
    for (std::size_t i = 0; i < n; ++i) {
        keyed[i] = bits(random) % 8 != 0;
        keyed_count += keyed[i] ? 1 : 0;
    }
    const std::size_t distinct = std::max<std::size_t>(keyed_count * distinct_percent / 100, 1);
    std::vector<std::uint32_t> keys(keyed_count);
    for (std::size_t i = 0; i < keyed_count; ++i) {
        keys[i] = scramble(static_cast<std::uint32_t>(i < distinct ? i : bits(random) % distinct));
    }
    std::shuffle(keys.begin(), keys.end(), random);
    std::vector<CountingEvent> events;
    events.reserve(n);
    for (std::size_t i = 0, k = 0; i < n; ++i) {
        events.emplace_back(keyed[i] ? keys[k++] : 0, keyed[i], i);
    }
    return events;
}

// The list of a benchmark's case: its length and share of distinct keys.
std::vector<CountingEvent> case_list(const benchmark::State& state) {
    return event_list(static_cast<std::size_t>(state.range(0)),
                      static_cast<std::size_t>(state.range(1)));
}

// The most bytes `dedupe` holds at once beyond its input list, in one call.
template <class Dedupe>
double bytes_beyond_input(const std::vector<CountingEvent>& master, Dedupe dedupe) {
    std::vector<CountingEvent> input = master;
    reset_peak_bytes();
    const std::int64_t before = live_bytes();
    benchmark::DoNotOptimize(dedupe(std::move(input)));
    return static_cast<double>(peak_bytes() - before);
}

// Ready-made copies of the list, so that each measured call consumes a fresh one; they
// are made with the clock stopped and their copies and allocations are not counted.
class InputPool {
public:
    explicit InputPool(std::vector<CountingEvent> master)
        : master_(std::move(master)),
          lists_(std::max<std::size_t>(1, (1u << 16) / master_.size())) {}

    std::vector<CountingEvent> take(benchmark::State& state, AllocationsPerOp& allocations) {
        if (next_ == lists_.size()) {
            state.PauseTiming();
            const std::uint64_t copies_before = event_copies;
            const std::uint64_t allocations_before = allocations_on_this_thread();
            const std::uint64_t bytes_before = bytes_allocated_on_this_thread();
            for (auto& list : lists_) {
                list = master_;
            }
            excluded_copies_ += event_copies - copies_before;
            allocations.exclude(allocations_on_this_thread() - allocations_before,
                                bytes_allocated_on_this_thread() - bytes_before);
            next_ = 0;
            state.ResumeTiming();
        }
        return std::move(lists_[next_++]);
    }
    [[nodiscard]] const std::vector<CountingEvent>& master() const noexcept { return master_; }
    [[nodiscard]] std::uint64_t excluded_copies() const noexcept { return excluded_copies_; }

private:
    std::vector<CountingEvent> master_;
    std::vector<std::vector<CountingEvent>> lists_;
    std::size_t next_ = lists_.size();
    std::uint64_t excluded_copies_ = 0;
};

// The steady loop, with the copies and allocations per call and the peak bytes.
template <auto dedupe>
void run_steady(benchmark::State& state) {
    InputPool pool(case_list(state));
    state.counters["peak_bytes"] = bytes_beyond_input(pool.master(), dedupe);
    const std::uint64_t copies_before = event_copies;
    {
        AllocationsPerOp allocations{state};
        for (auto _ : state) {
            benchmark::DoNotOptimize(dedupe(pool.take(state, allocations)));
        }
    }
    state.counters["copies"] = benchmark::Counter(
        static_cast<double>(event_copies - copies_before - pool.excluded_copies()),
        benchmark::Counter::kAvgIterations);
}

// Calls on fresh lists, each batch timed from a trimmed heap. Short lists go in batches
// of about a thousand events, so that reading the clock does not swamp them; their
// blocks are small and come from the allocator's free lists, trimmed or not.
template <auto dedupe>
void run_cold(benchmark::State& state) {
    const std::vector<CountingEvent> master = case_list(state);
    std::vector<std::vector<CountingEvent>> lists((1000 + master.size() - 1) / master.size());
    for (auto _ : state) {
        for (auto& list : lists) {
            list = master;
        }
        malloc_trim(0);
        const auto start = std::chrono::steady_clock::now();
        for (auto& list : lists) {
            benchmark::DoNotOptimize(dedupe(std::move(list)));
        }
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(elapsed.count() / static_cast<double>(lists.size()));
    }
}

std::vector<CountingEvent> dedupe_by_library(std::vector<CountingEvent> events) {
    return traits::dedupe_events(std::move(events));
}

// The backward pass with a reserved std::unordered_set, then the reversal.
std::vector<CountingEvent> dedupe_by_hand(std::vector<CountingEvent> events) {
    std::vector<CountingEvent> kept;
    kept.reserve(events.size());
    std::unordered_set<std::uint32_t> seen;
    seen.reserve(events.size());
    while (!events.empty()) {
        CountingEvent& event = events.back();
        if (const auto key = event.dedupe_key(); !key || seen.insert(*key).second) {
            kept.push_back(std::move(event));
        }
        events.pop_back();
    }
    std::reverse(kept.begin(), kept.end());
    return kept;
}

const std::vector<std::vector<std::int64_t>> matrix{{16, 1000, 100000, 1000000}, {1, 25, 100}};

BENCHMARK(run_steady<dedupe_by_library>)->Name("dedupe_events/library")->ArgsProduct(matrix);
BENCHMARK(run_steady<dedupe_by_hand>)->Name("dedupe_events/baseline")->ArgsProduct(matrix);

// The cold cases, each list length with as many calls as make a steady figure without
// taking minutes: a trim and fresh lists come before every batch.
[[maybe_unused]] const bool cold_registered = [] {
    constexpr std::array<std::pair<std::int64_t, benchmark::IterationCount>, 4> calls{
        {{16, 2000}, {1000, 1000}, {100000, 40}, {1000000, 8}}};
    for (const auto& [length, iterations] : calls) {
        for (const std::int64_t percent : matrix[1]) {
            benchmark::RegisterBenchmark("dedupe_events_cold/library", run_cold<dedupe_by_library>)
                ->Args({length, percent})
                ->Iterations(iterations)
                ->UseManualTime();
            benchmark::RegisterBenchmark("dedupe_events_cold/baseline", run_cold<dedupe_by_hand>)
                ->Args({length, percent})
                ->Iterations(iterations)
                ->UseManualTime();
        }
    }
    return true;
}();

}  // namespace
}  // namespace brindlecot::bench
