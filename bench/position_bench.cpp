// SPDX-License-Identifier: MIT
// World positions: heading between positions and moving into the containing landblock,
// the library against the same steps written out by hand.

#include "inputs.hpp"

#include <brindlecot/position.hpp>

#include <algorithm>
#include <cmath>

namespace brindlecot::bench {
namespace {

using position::WorldPosition;

struct PositionPair {
    WorldPosition from;
    WorldPosition to;
};

// Pairs under one identifier and under two, at every bearing, and some closer than the
// same-place distance.
const std::vector<PositionPair>& position_pairs() {
    // Built once and shared by both benchmarks, so the library and the hand-written steps see the
    // same pairs in the same order.
    static const std::vector<PositionPair> pairs = [] {
        auto random = seeded_generator(3);
        // The size must stay input_count, because the benchmarks index with i++ % input_count.
        std::vector<PositionPair> out(input_count);
        for (std::size_t i = 0; i < out.size(); ++i) {
            // The landblock's x is in the top byte, its y in the next and the cell, 1 to 64, in
            // the low 16 bits: 0x12340005 is landblock 18, 52 and cell 5.
            const auto id = [&] {
                return (bits(random) % 256 << 24) | (bits(random) % 256 << 16) |
                       (1 + bits(random) % 64);
            };
            PositionPair& pair = out[i];
            pair.from = {
                id(), {uniform(random, 0, 192), uniform(random, 0, 192), uniform(random, -50, 50)}};
            switch (i % 4) {
                case 0:  // elsewhere
                    pair.to = {id(),
                               {uniform(random, 0, 192), uniform(random, 0, 192),
                                uniform(random, -50, 50)}};
                    break;
                case 1:  // the same landblock
                case 2:
                    pair.to = {pair.from.landblock_id,
                               {uniform(random, 0, 192), uniform(random, 0, 192),
                                uniform(random, -50, 50)}};
                    break;
                default:  // the same place, within rounding
                    pair.to = pair.from;
                    // At most 0.0004 apart, which squares to 1.6e-7, under the 1e-6 limit in
                    // heading_to_by_hand, so these pairs take its early return.
                    pair.to.coords.x += uniform(random, -0.0004f, 0.0004f);
                    break;
            }
        }
        // Without the shuffle the cases would come round every four pairs, a pattern that a branch
        // predictor can learn.
        std::shuffle(out.begin(), out.end(), random);
        return out;
    }();
    return pairs;
}

void heading_to_library(benchmark::State& state) {
    // Fetched ahead of the loop so that building the pairs on first use isn't timed.
    const auto& pairs = position_pairs();
    AllocationsPerOp allocations{state};
    std::size_t i = 0;
    for (auto _ : state) {
        const PositionPair& pair = pairs[i++ % input_count];
        benchmark::DoNotOptimize(pair.from.heading_to(pair.to));
    }
}
BENCHMARK(heading_to_library)->Name("heading_to/library");

float heading_to_by_hand(const WorldPosition& p, const WorldPosition& q) {
    float dx = 0.0f;
    float dy = 0.0f;
    // The whole identifier is compared, cell included, so two cells of one landblock take the
    // other branch, where the equal offsets cancel apart from rounding. From x = 190 in landblock
    // 1 to x = 5 in landblock 2, dx is 389 - 382 = 7.
    if (p.landblock_id == q.landblock_id) {
        dx = q.coords.x - p.coords.x;
        dy = q.coords.y - p.coords.y;
    } else {
        dx = (q.coords.x + static_cast<float>(q.landblock_id >> 24) * 192.0f) -
             (p.coords.x + static_cast<float>(p.landblock_id >> 24) * 192.0f);
        dy = (q.coords.y + static_cast<float>((q.landblock_id >> 16) & 0xFFu) * 192.0f) -
             (p.coords.y + static_cast<float>((p.landblock_id >> 16) & 0xFFu) * 192.0f);
    }
    const float dz = q.coords.z - p.coords.z;
    // The limit is a distance of 0.001, height included. A target straight overhead passes it and
    // gets atan2 of zeros, which ends as 90 degrees.
    if (dx * dx + dy * dy + dz * dz < 0.000001f) {
        return 0.0f;
    }
    // Turns the angle into a heading where +y is 90 degrees, +x is 180, -y is 270 and -x is 0. For
    // +x, atan2 gives -90 degrees, the sum is 540, and fmod leaves 180.
    float deg = std::atan2(-dx, dy) * -57.29578f + 450.0f;
    deg = std::fmod(deg, 360.0f);
    if (deg < 0.0f) {
        deg = deg + 360.0f;
    }
    return deg * 0.017453292f;
}

void heading_to_baseline(benchmark::State& state) {
    const auto& pairs = position_pairs();
    std::size_t i = 0;
    for (auto _ : state) {
        const PositionPair& pair = pairs[i++ % input_count];
        benchmark::DoNotOptimize(heading_to_by_hand(pair.from, pair.to));
    }
}
BENCHMARK(heading_to_baseline)->Name("heading_to/baseline");

// Outdoor positions half inside their landblock and half past one or two edges, with
// some indoor ones and some at the edge of the world.
const std::vector<WorldPosition>& rebucket_positions() {
    static const std::vector<WorldPosition> positions = [] {
        auto random = seeded_generator(4);
        std::vector<WorldPosition> out(input_count);
        for (std::size_t i = 0; i < out.size(); ++i) {
            std::uint32_t lx = bits(random) % 256;
            std::uint32_t ly = bits(random) % 256;
            std::uint32_t cell = 1 + bits(random) % 64;
            float low = 0.0f;
            // Below the 192 edge, so positions that keep this range need no move.
            float high = 191.9f;
            switch (i % 8) {
                case 0:
                case 1:
                case 2:
                case 3:
                    break;  // unmoved
                case 4:
                case 5:
                    // -200 takes two steps up, through -8 to 184, and 400 two steps down, through
                    // 208 to 16. Some draws still fall inside the landblock.
                    low = -200.0f;  // moved by a landblock or two
                    high = 400.0f;
                    break;
                case 6:
                    // i % 16 is 6 or 14 here, so the two ends of the x axis take turns.
                    lx = i % 16 == 6 ? 0xFF : 0x00;  // at the edge of the world
                    low = -300.0f;
                    high = 500.0f;
                    break;
                default:
                    // Sets a bit in 0xFF00, the mask by which rebucket_by_hand returns a position
                    // unchanged.
                    cell = 0x100 + bits(random) % 0x100;  // indoor
                    low = -300.0f;
                    high = 500.0f;
                    break;
            }
            out[i] = {(lx << 24) | (ly << 16) | cell,
                      {uniform(random, low, high), uniform(random, low, high), 10.0f}};
        }
        std::shuffle(out.begin(), out.end(), random);
        return out;
    }();
    return positions;
}

void rebucket_library(benchmark::State& state) {
    const auto& positions = rebucket_positions();
    AllocationsPerOp allocations{state};
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(positions[i++ % input_count].rebucket_outdoor_landblock());
    }
}
BENCHMARK(rebucket_library)->Name("rebucket_outdoor_landblock/library");

// Eight cells of 24 span the 192 of a landblock, so the result is 0 to 7: 50 gives 2, and a
// negative value gives 0.
std::uint32_t cell_by_hand(float v) {
    if (v > 191.9999f) {
        return 7;
    }
    return static_cast<std::uint32_t>(std::max(v, 0.0f) / 24.0f);
}

// Carries v into the landblock by whole steps of 192, with l kept within 0 to 255: v = 400, l = 10
// ends as 16 and 12.
void settle_by_hand(float& v, std::uint32_t& l, bool& moved) {
    if (v >= 192.0f && l != 255) {
        do {
            v = v - 192.0f;
            ++l;
        } while (v >= 192.0f && l != 255);
        moved = true;
    }
    if (v < 0.0f && l != 0) {
        do {
            v = v + 192.0f;
            --l;
        } while (v < 0.0f && l != 0);
        moved = true;
    }
    // Catches what the world's edge stopped: v = 500 at l = 254 becomes 308 at 255, then 191.9999.
    // It also catches a tiny negative v that rounds to exactly 192 when 192 is added. Clamping
    // alone doesn't set moved.
    if (v < 0.0f) {
        v = 0.0f;
    } else if (v >= 192.0f) {
        v = 191.9999f;
    }
}

WorldPosition rebucket_by_hand(const WorldPosition& p) {
    const std::uint32_t id = p.landblock_id;
    if (id == 0 || (id & 0xFF00u) != 0) {
        return p;
    }
    std::uint32_t lx = id >> 24;
    std::uint32_t ly = (id >> 16) & 0xFFu;
    float x = p.coords.x;
    float y = p.coords.y;
    bool moved = false;
    settle_by_hand(x, lx, moved);
    settle_by_hand(y, ly, moved);
    // If neither axis changed landblock, the position goes back as given, without any clamped
    // coordinate.
    if (!moved) {
        return p;
    }
    WorldPosition r = p;
    r.coords.x = x;
    r.coords.y = y;
    r.landblock_id = (lx << 24) | (ly << 16) | (id & 0xFFFFu);
    // An identifier that has become zero stays zero and gets no cell. Otherwise the cell is
    // numbered from 1 to 64, with x counting in eights: x = 50, y = 100 gives 2 * 8 + 4 + 1 = 21.
    if (r.landblock_id != 0) {
        r.landblock_id =
            (r.landblock_id & 0xFFFF0000u) | (cell_by_hand(x) * 8 + cell_by_hand(y) + 1);
    }
    return r;
}

void rebucket_baseline(benchmark::State& state) {
    const auto& positions = rebucket_positions();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(rebucket_by_hand(positions[i++ % input_count]));
    }
}
BENCHMARK(rebucket_baseline)->Name("rebucket_outdoor_landblock/baseline");

}  // namespace
}  // namespace brindlecot::bench
