// Event de-duplication at three list sizes: the library against the plain backward pass
// with a reserved std::unordered_set, on an event type that counts its copies.

#include "inputs.hpp"

#include <brindlecot/traits.hpp>

#include <algorithm>
#include <optional>
#include <unordered_set>

namespace brindlecot::bench {
namespace {

std::uint64_t event_copies = 0;

// A small event that counts every copy made of it; moves are free and uncounted.
struct CountingEvent {
    std::uint32_t key = 0;
    bool keyed = false;
    std::uint32_t payload = 0;

    CountingEvent(std::uint32_t k, bool has_key, std::uint32_t p)
        : key(k), keyed(has_key), payload(p) {}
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
        return keyed ? std::optional<std::uint32_t>{key} : std::nullopt;
    }
};

// N events, one in eight without a key, the keyed ones spread over about N/4 keys drawn
// from the whole 32-bit range.
std::vector<CountingEvent> event_list(std::size_t n) {
    auto random = seeded_generator(6 + static_cast<std::uint32_t>(n));
    std::vector<std::uint32_t> keys(std::max<std::size_t>(n / 4, 1));
    for (auto& k : keys) {
        k = bits(random);
    }
    std::vector<CountingEvent> events;
    events.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const bool keyed = bits(random) % 8 != 0;
        events.emplace_back(keys[bits(random) % keys.size()], keyed, static_cast<std::uint32_t>(i));
    }
    return events;
}

// Ready-made copies of the list, so that each measured call consumes a fresh one; they
// are made with the clock stopped and their copies and allocations are not counted.
class InputPool {
public:
    explicit InputPool(std::size_t n)
        : master_(event_list(n)), lists_(std::max<std::size_t>(1, (1u << 16) / n)) {}

    std::vector<CountingEvent> take(benchmark::State& state, AllocationsPerOp& allocations) {
        if (next_ == lists_.size()) {
            state.PauseTiming();
            const std::uint64_t copies_before = event_copies;
            const std::uint64_t allocations_before = allocations_on_this_thread();
            for (auto& list : lists_) {
                list = master_;
            }
            excluded_copies_ += event_copies - copies_before;
            allocations.exclude(allocations_on_this_thread() - allocations_before);
            next_ = 0;
            state.ResumeTiming();
        }
        return std::move(lists_[next_++]);
    }
    [[nodiscard]] std::uint64_t excluded_copies() const noexcept { return excluded_copies_; }

private:
    std::vector<CountingEvent> master_;
    std::vector<std::vector<CountingEvent>> lists_;
    std::size_t next_ = lists_.size();
    std::uint64_t excluded_copies_ = 0;
};

template <class Dedupe>
void run_dedupe(benchmark::State& state, Dedupe dedupe) {
    InputPool pool(static_cast<std::size_t>(state.range(0)));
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

void dedupe_library(benchmark::State& state) {
    run_dedupe(state, [](std::vector<CountingEvent> events) {
        return traits::dedupe_events(std::move(events));
    });
}
BENCHMARK(dedupe_library)->Name("dedupe_events/library")->Arg(16)->Arg(1000)->Arg(100000);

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

void dedupe_baseline(benchmark::State& state) {
    run_dedupe(state, dedupe_by_hand);
}
BENCHMARK(dedupe_baseline)->Name("dedupe_events/baseline")->Arg(16)->Arg(1000)->Arg(100000);

}  // namespace
}  // namespace brindlecot::bench
