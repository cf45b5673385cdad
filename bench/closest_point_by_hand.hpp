// SPDX-License-Identifier: MIT
#pragma once
// Triangle::closest_point written out by hand: the baseline of the closest-point
// benchmarks, the region classifier that picks their inputs, and those inputs.

#include "inputs.hpp"

#include <brindlecot/math.hpp>

#include <algorithm>
#include <array>
#include <vector>

namespace brindlecot::bench {

// The seven steps, one expression after another, for the baseline. `region` learns
// which step answered (1-7) when asked.
template <bool Classify>
inline math::Vector3 closest_point_by_hand(const math::Triangle& t, const math::Vector3& p,
                                           int* region = nullptr) {
    // With Classify false the write is discarded at compile time, so `region` may stay null; with
    // Classify true it is written unchecked and must point to an int.
    const auto note = [&](int r) {
        if constexpr (Classify) {
            *region = r;
        }
    };
    const float abx = t.b.x - t.a.x, aby = t.b.y - t.a.y, abz = t.b.z - t.a.z;
    const float acx = t.c.x - t.a.x, acy = t.c.y - t.a.y, acz = t.c.z - t.a.z;
    const float apx = p.x - t.a.x, apy = p.y - t.a.y, apz = p.z - t.a.z;
    // d1 and d2 project p, seen from a, onto edges ab and ac; neither positive means no point of
    // the triangle is nearer than a.
    const float d1 = abx * apx + aby * apy + abz * apz;
    const float d2 = acx * apx + acy * apy + acz * apz;
    if (d1 <= 0.0f && d2 <= 0.0f) {
        note(1);
        return t.a;
    }
    const float bpx = p.x - t.b.x, bpy = p.y - t.b.y, bpz = p.z - t.b.z;
    const float d3 = abx * bpx + aby * bpy + abz * bpz;
    const float d4 = acx * bpx + acy * bpy + acz * bpz;
    // d4 - d3 is the projection of b-to-p onto edge bc, so d4 <= d3 says that moving towards c
    // gains nothing.
    if (d3 >= 0.0f && d4 <= d3) {
        note(2);
        return t.b;
    }
    // vc is c's unnormalised barycentric weight; zero or less puts p's projection on or beyond
    // line ab. It is kept for the interior case.
    const float vc = d1 * d4 - d3 * d2;
    if (vc <= 0.0f && d1 >= 0.0f && d3 <= 0.0f) {
        note(3);
        // d1 - d3 is ab's squared length. With a (0,0,0), b (4,0,0), c (0,4,0) and p (1,-2,0), d1
        // is 4 and d3 is -12, so v is 0.25 and the answer (1,0,0).
        const float v = d1 / (d1 - d3);
        return {t.a.x + abx * v, t.a.y + aby * v, t.a.z + abz * v};
    }
    const float cpx = p.x - t.c.x, cpy = p.y - t.c.y, cpz = p.z - t.c.z;
    const float d5 = abx * cpx + aby * cpy + abz * cpz;
    const float d6 = acx * cpx + acy * cpy + acz * cpz;
    if (d6 >= 0.0f && d5 <= d6) {
        note(4);
        return t.c;
    }
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0.0f && d2 >= 0.0f && d6 <= 0.0f) {
        note(5);
        const float w = d2 / (d2 - d6);
        return {t.a.x + acx * w, t.a.y + acy * w, t.a.z + acz * w};
    }
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0.0f && d4 - d3 >= 0.0f && d5 - d6 >= 0.0f) {
        note(6);
        // The two differences add up to bc's squared length, so w runs from 0 at b to 1 at c.
        const float w = (d4 - d3) / ((d4 - d3) + (d5 - d6));
        return {t.b.x + (t.c.x - t.b.x) * w, t.b.y + (t.c.y - t.b.y) * w,
                t.b.z + (t.c.z - t.b.z) * w};
    }
    note(7);
    // In the same triangle, p (1,1,5) gives va 128, vb 64 and vc 64, so v and w are 0.25 and the
    // answer is (1,1,0).
    const float denom = 1.0f / ((va + vb) + vc);
    const float v = vb * denom;
    const float w = vc * denom;
    return {(t.a.x + abx * v) + acx * w, (t.a.y + aby * v) + acy * w, (t.a.z + abz * v) + acz * w};
}

struct ClosestPointCase {
    math::Triangle triangle;
    math::Vector3 p;
};

// Random triangles and points, kept so that each of the seven regions answers for an
// equal share, then shuffled.
inline const std::vector<ClosestPointCase>& closest_point_cases() {
    static const std::vector<ClosestPointCase> cases = [] {
        auto random = seeded_generator(1);
        const auto point = [&](float extent) {
            return math::Vector3{uniform(random, -extent, extent), uniform(random, -extent, extent),
                                 uniform(random, -extent, extent)};
        };
        // Rounded up past input_count / 7, so the final resize only ever cuts.
        constexpr std::size_t per_region = input_count / 7 + 1;
        // Eight slots let regions 1-7 index directly; slot 0 stays unused.
        std::array<std::size_t, 8> found{};
        std::vector<ClosestPointCase> out;
        while (out.size() < 7 * per_region) {
            const ClosestPointCase c{{point(10.0f), point(10.0f), point(10.0f)}, point(14.0f)};
            int region = 0;
            closest_point_by_hand<true>(c.triangle, c.p, &region);
            // Cases for a full region are dropped, so drawing goes on until the rarest region has
            // its share.
            if (found[static_cast<std::size_t>(region)] < per_region) {
                ++found[static_cast<std::size_t>(region)];
                out.push_back(c);
            }
        }
        // Shuffling before the cut keeps the surplus from coming only from the regions that filled
        // last.
        std::shuffle(out.begin(), out.end(), random);
        out.resize(input_count);
        return out;
    }();
    return cases;
}

}  // namespace brindlecot::bench
