// SPDX-License-Identifier: MIT
// Proves the library's correctly rounded sine, cosine and atan2 against MPFR, outside CI:
//
//   trig_proof sin-cos [threads] [hard-cases-file]
//       every one of the 2^32 floats; writes the inputs the fast path could not decide
//       (with their MPFR results) as a C++ table for the tests.
//   trig_proof atan2 <pairs> [threads] [seed]
//       the structured hard cases, then <pairs> random pairs.
//
// Each also counts how often the fast path was undecided and how often the C library's
// sincosf / atan2f differ from the correctly rounded result.

#include "math/correctly_rounded.hpp"
#include "mpfr_reference/atan2_cases.hpp"
#include "mpfr_reference/mpfr_reference.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace cr = brindlecot::math::detail;
namespace ref = brindlecot::reference;

std::uint32_t bits_of(float value) {
    return std::bit_cast<std::uint32_t>(value);
}

// Holds bit patterns rather than floats, so that the written table reproduces each value exactly.
// Ordering by x as an unsigned number puts negative inputs after the positive ones.
struct HardCase {
    std::uint32_t x;
    std::uint32_t sin;
    std::uint32_t cos;
    bool operator<(const HardCase& other) const { return x < other.x; }
};

// Each worker fills its own copy without locking and merges it into the shared total once, at its
// end.
struct SinCosCounts {
    std::uint64_t inputs = 0;
    std::uint64_t sin_wrong = 0;
    std::uint64_t cos_wrong = 0;
    std::uint64_t slow = 0;
    std::uint64_t libc_sin_differs = 0;
    std::uint64_t libc_cos_differs = 0;
    // The same over |x| <= 4, the half angles of from_heading.
    std::uint64_t heading_inputs = 0;
    std::uint64_t heading_slow = 0;
    std::uint64_t heading_libc_sin_differs = 0;
    std::uint64_t heading_libc_cos_differs = 0;

    void add(const SinCosCounts& o) {
        inputs += o.inputs;
        sin_wrong += o.sin_wrong;
        cos_wrong += o.cos_wrong;
        slow += o.slow;
        libc_sin_differs += o.libc_sin_differs;
        libc_cos_differs += o.libc_cos_differs;
        heading_inputs += o.heading_inputs;
        heading_slow += o.heading_slow;
        heading_libc_sin_differs += o.heading_libc_sin_differs;
        heading_libc_cos_differs += o.heading_libc_cos_differs;
    }
};

// Returns 0 when every sine and cosine agrees with the reference, 1 when some differ, and 2 when
// the hard-case file cannot be opened.
int prove_sin_cos(unsigned threads, const char* hard_case_path) {
    std::mutex mutex;
    SinCosCounts total;
    std::vector<HardCase> hard_cases;
    std::atomic<std::uint64_t> next_block{0};
    // 2^32 inputs make exactly 4096 blocks of 2^20, so a block that starts below the limit also
    // ends within it.
    constexpr std::uint64_t block = 1u << 20;
    constexpr std::uint64_t all = 1ull << 32;

    const auto work = [&] {
        SinCosCounts counts;
        std::vector<HardCase> found;
        // fetch_add hands each block to one thread, and faster threads simply take more. Every
        // thread stops on a start at or past the limit; the counter is 64 bits wide, so these
        // extra additions cannot wrap it back to 0.
        for (std::uint64_t start; (start = next_block.fetch_add(block)) < all;) {
            for (std::uint64_t i = start; i < start + block; ++i) {
                // i stays below 2^32, so the cast loses nothing and the loop meets every bit
                // pattern, NaNs, infinities and both zeros among them.
                const float x = std::bit_cast<float>(static_cast<std::uint32_t>(i));
                const std::optional<cr::SineCosine> fast_result = cr::sin_cos_fast(x);
                const bool fast = fast_result.has_value();
                // The slow path runs only when the fast one returns nothing, so the value checked
                // is the one that this pair of functions yields together.
                const cr::SineCosine ours = fast ? *fast_result : cr::sin_cos_slow(x);
                const float s = ref::checked_sin(x);
                const float c = ref::checked_cos(x);
                float libc_s = 0.0f;
                float libc_c = 0.0f;
                ::sincosf(x, &libc_s, &libc_c);
                // False for NaN, which therefore counts among all inputs but not among the heading
                // ones.
                const bool heading = std::fabs(x) <= 4.0f;
                ++counts.inputs;
                counts.heading_inputs += heading;
                if (!ref::same_float(ours.sin, s)) {
                    ++counts.sin_wrong;
                    // %a prints the exact value in hexadecimal, so a failing input can be
                    // reproduced from the output.
                    std::printf("sin(%a) = %a, MPFR gives %a\n", double{x}, double{ours.sin},
                                double{s});
                }
                if (!ref::same_float(ours.cos, c)) {
                    ++counts.cos_wrong;
                    std::printf("cos(%a) = %a, MPFR gives %a\n", double{x}, double{ours.cos},
                                double{c});
                }
                // One optional covers both functions, so an input is recorded with both results
                // even if only its sine or its cosine was hard to round. The results stored are
                // the reference's, not the library's.
                if (!fast) {
                    ++counts.slow;
                    counts.heading_slow += heading;
                    found.push_back({bits_of(x), bits_of(s), bits_of(c)});
                }
                const bool sin_differs = !ref::same_float(libc_s, s);
                const bool cos_differs = !ref::same_float(libc_c, c);
                counts.libc_sin_differs += sin_differs;
                counts.libc_cos_differs += cos_differs;
                counts.heading_libc_sin_differs += heading && sin_differs;
                counts.heading_libc_cos_differs += heading && cos_differs;
            }
        }
        // Taken once per thread, after its last block, so the threads do not contend while they
        // compute.
        const std::lock_guard lock(mutex);
        total.add(counts);
        hard_cases.insert(hard_cases.end(), found.begin(), found.end());
    };
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t) {
        pool.emplace_back(work);
    }
    // After the joins no worker is left, so the code below reads the totals and the list without
    // the mutex.
    for (auto& thread : pool) {
        thread.join();
    }

    std::printf("sin/cos over all %" PRIu64 " floats: %" PRIu64 " sines and %" PRIu64
                " cosines differ from MPFR\n",
                total.inputs, total.sin_wrong, total.cos_wrong);
    std::printf("slow path: %" PRIu64 " inputs (%.3g of all); over |x| <= 4: %" PRIu64
                " of %" PRIu64 " (%.3g)\n",
                total.slow, double(total.slow) / double(total.inputs), total.heading_slow,
                total.heading_inputs, double(total.heading_slow) / double(total.heading_inputs));
    std::printf("C library sincosf differs from correct rounding: all floats %" PRIu64
                " sines, %" PRIu64 " cosines; |x| <= 4: %" PRIu64 " sines, %" PRIu64 " cosines\n",
                total.libc_sin_differs, total.libc_cos_differs, total.heading_libc_sin_differs,
                total.heading_libc_cos_differs);

    if (hard_case_path != nullptr) {
        // Threads append in whatever order they finish. Sorting makes the file the same for any
        // thread count, and as each input is visited once there are no ties.
        std::sort(hard_cases.begin(), hard_cases.end());
        std::FILE* out = std::fopen(hard_case_path, "w");
        if (out == nullptr) {
            std::perror(hard_case_path);
            return 2;
        }
        std::fprintf(out,
                     "// SPDX-License-Identifier: MIT\n"
                     "// Generated by tools/trig_proof sin-cos: every float whose sine or "
                     "cosine the\n// fast path leaves undecided, with the correctly rounded "
                     "results from MPFR.\n// {x, sin x, cos x} as bit patterns.\n");
        for (const HardCase& h : hard_cases) {
            // Each row is a braced initializer with a trailing comma, so the file holds the
            // contents of an array and not its declaration.
            std::fprintf(out, "{0x%08" PRIX32 "u, 0x%08" PRIX32 "u, 0x%08" PRIX32 "u},\n", h.x,
                         h.sin, h.cos);
        }
        std::fclose(out);
        std::printf("%zu hard cases written to %s\n", hard_cases.size(), hard_case_path);
    }
    return total.sin_wrong + total.cos_wrong == 0 ? 0 : 1;
}

struct Atan2Counts {
    std::uint64_t pairs = 0;
    std::uint64_t wrong = 0;
    std::uint64_t slow = 0;
    std::uint64_t libc_differs = 0;

    void add(const Atan2Counts& o) {
        pairs += o.pairs;
        wrong += o.wrong;
        slow += o.slow;
        libc_differs += o.libc_differs;
    }

    // Judges one pair, for the structured and the random run alike. It updates the counts without
    // a lock, so an instance must belong to a single thread while it runs.
    void check(float y, float x) {
        const std::optional<float> fast_result = cr::atan2_fast(y, x);
        const bool fast = fast_result.has_value();
        const float ours = fast ? *fast_result : cr::atan2_slow(y, x);
        const float expected = ref::checked_atan2(y, x);
        ++pairs;
        slow += !fast;
        // With float arguments std::atan2 picks its float overload, so this measures the
        // single-precision function and not the double one the reference starts from.
        libc_differs += !ref::same_float(std::atan2(y, x), expected);
        if (!ref::same_float(ours, expected)) {
            ++wrong;
            std::printf("atan2(%a, %a) = %a, MPFR gives %a\n", double{y}, double{x}, double{ours},
                        double{expected});
        }
    }

    void print(const char* what) const {
        std::printf("atan2, %s: %" PRIu64 " pairs, %" PRIu64 " differ from MPFR, slow path %" PRIu64
                    " (%.3g), C library atan2f differs on %" PRIu64 " (%.3g)\n",
                    what, pairs, wrong, slow, double(slow) / double(pairs), libc_differs,
                    double(libc_differs) / double(pairs));
        // Pushes the line out at once, so the structured result shows before the random run, which
        // may take long, even when output goes to a file or pipe.
        std::fflush(stdout);
    }
};

int prove_atan2(std::uint64_t count, unsigned threads, std::uint64_t seed) {
    Atan2Counts structured;
    // Runs on the calling thread alone. Each of the 2^20 near-equal draws can give up to 36 pairs:
    // nine steps from -4 to 4 ulps, times four sign combinations.
    ref::visit_structured_atan2_cases([&](float y, float x) { structured.check(y, x); }, 1u << 20);
    structured.print("structured cases");

    std::mutex mutex;
    Atan2Counts random;
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t) {
        // t is captured by value because the loop changes it while the threads run; the rest is
        // captured by reference and outlives them thanks to the joins below.
        pool.emplace_back([&, t] {
            Atan2Counts counts;
            // Each thread draws from its own sequence, so a run repeats only with the same seed
            // and the same thread count.
            ref::PairGenerator generator(seed + t);
            // The threads deal out the draw numbers in turn: with 3 threads and 7 pairs they take
            // 0, 3, 6, then 1, 4, then 2, 5, which makes 7 in all. The number's parity selects the
            // kind of pair, so with 2 threads one draws only raw bit patterns and the other only
            // coordinate-like pairs.
            for (std::uint64_t i = t; i < count; i += threads) {
                float y = 0.0f;
                float x = 0.0f;
                generator.pair(i, y, x);
                counts.check(y, x);
            }
            const std::lock_guard lock(mutex);
            random.add(counts);
        });
    }
    for (auto& thread : pool) {
        thread.join();
    }
    random.print("random pairs");
    return structured.wrong + random.wrong == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "sin-cos") {
        const unsigned threads = argc > 2 ? static_cast<unsigned>(std::atoi(argv[2])) : 2;
        // atoi gives 0 for text that is not a number. Raising it to 1 matters, since with no
        // workers nothing would be compared and the proof would still report success.
        return prove_sin_cos(std::max(threads, 1u), argc > 3 ? argv[3] : nullptr);
    }
    if (mode == "atan2" && argc > 2) {
        // Base 0 accepts prefixes: 0x10 means 16 and 010 means 8. The seed is read the same way.
        const std::uint64_t count = std::strtoull(argv[2], nullptr, 0);
        const unsigned threads = argc > 3 ? static_cast<unsigned>(std::atoi(argv[3])) : 2;
        const std::uint64_t seed = argc > 4 ? std::strtoull(argv[4], nullptr, 0) : 1;
        return prove_atan2(count, std::max(threads, 1u), seed);
    }
    std::fprintf(stderr,
                 "usage: trig_proof sin-cos [threads] [hard-cases-file]\n"
                 "       trig_proof atan2 <pairs> [threads] [seed]\n");
    // Kept apart from 1, which means that a result differed from the reference.
    return 2;
}
