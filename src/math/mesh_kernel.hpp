// SPDX-License-Identifier: MIT
#pragma once
// The closest-point query written once over a pack of float lanes, for every path.
//
// A pack type supplies load/store, load_given (one step of triangles as given, into
// nine packs of coordinates; split_given and load_given_by_rows do it for packs that
// have the shuffles they need) and load_given_clamped (the same for the first n
// triangles of a step, the lanes past them repeating the last one, reading nothing
// beyond it), broadcast, the operators + - * / (each rounded on its own, never fused),
// the ordered comparisons le/ge (false when either side is NaN, as in the scalar
// query), is_number, the mask operators | and and_not (x & ~y), select(mask, if_true,
// if_false) and min_across (the smallest lane of a pack without NaN); and either the
// mask operator & or le(where, x, y), a comparison within a mask in one instruction
// (see le_where). The kernel computes the answer of every region for all lanes, then
// selects from the last region back to the first, so that in each lane the first region
// that holds wins, exactly as the scalar query's early returns decide.
//
// Each lane needs at most one of the scalar query's four divisions (an edge's or the
// face's), so the kernel picks each lane's numerator and denominator first and divides
// once. Nothing here may call a function defined outside the including file; see
// mesh_paths.hpp.

#include "math/mesh_paths.hpp"

#include <cstddef>
#include <limits>

namespace brindlecot::math::detail {

// How split3 gathers phase `phase` of three packs of 16 floats: lane i of the result is
// element 3 * i + phase of the 48 floats in a row. A permutation of the first two packs
// puts in place the elements they hold (bit 4 of an index picks the second pack), then
// a masked permutation of the third pack fills in the lanes `from_third`. One index
// vector serves both, each element's number modulo 32: the second permutation reads
// only its low four bits.
struct Thirds {
    unsigned from_third = 0;
    int source[16] = {};
};

constexpr Thirds thirds(int phase) {
    Thirds t;
    for (int i = 0; i < 16; ++i) {
        const int element = 3 * i + phase;
        if (element >= 32) {
            t.from_third |= 1u << i;
        }
        t.source[i] = element % 32;
    }
    return t;
}

// The nine coordinates of `Pack::lanes` triangles as given (a.x, a.y, ... c.z of each
// in turn), one pack per coordinate, for a pack with split3: nine packs of floats in a
// row, three packs of vertices at a time (x, y, z, x, ...), split into x, y and z of
// `lanes` vertices; then the x of all 3 * `lanes` vertices (a, b, c, a, ...) split into
// a.x, b.x and c.x, and so on for y and z. Always inlined, as Kernel::closest.
template <class Pack>
[[gnu::always_inline]] inline void split_given(const float* p, Pack (&out)[9]) noexcept {
    constexpr std::size_t lanes = Pack::lanes;
    Pack vertices[3][3];
    for (std::size_t g = 0; g < 3; ++g) {
        const Pack packed[3] = {Pack::load(p + (3 * g) * lanes),
                                Pack::load(p + (3 * g + 1) * lanes),
                                Pack::load(p + (3 * g + 2) * lanes)};
        Pack xyz[3];
        Pack::split3(packed, xyz);
        for (std::size_t axis = 0; axis < 3; ++axis) {
            vertices[axis][g] = xyz[axis];
        }
    }
    for (std::size_t axis = 0; axis < 3; ++axis) {
        Pack abc[3];
        Pack::split3(vertices[axis], abc);
        for (std::size_t vertex = 0; vertex < 3; ++vertex) {
            out[3 * vertex + axis] = abc[vertex];
        }
    }
}

// One step of triangles as given into nine packs by 4x4 transposes, for a pack made of
// 128-bit blocks: block b of Pack::row(p, triangle, j, k) holds floats k to k + 3 of the
// triangle of lane 4 * b + j, p[9 * triangle(4 * b + j) + k] on, so that a transpose
// within each block turns four rows into columns: floats 0-3, then 5-8, then float 4
// alone. Within each block the pack supplies interleave_low (x0 y0 x1 y1),
// interleave_high (x2 y2 x3 y3), low_halves (x0 x1 y0 y1) and high_halves (x2 x3 y2 y3)
// on its raw vectors. Always inlined, as Kernel::closest.
template <class Pack, class TriangleOfLane>
[[gnu::always_inline]] inline void transpose_rows(const float* p, TriangleOfLane triangle,
                                                  Pack (&out)[9]) noexcept {
    const auto rows = [p, triangle](std::ptrdiff_t j, std::ptrdiff_t k) {
        return Pack::row(p, triangle, j, k);
    };
    constexpr std::ptrdiff_t firsts[] = {0, 5};
    for (const std::ptrdiff_t k : firsts) {
        const auto r0 = rows(0, k);
        const auto r1 = rows(1, k);
        const auto r2 = rows(2, k);
        const auto r3 = rows(3, k);
        const auto t0 = Pack::interleave_low(r0, r1);
        const auto t1 = Pack::interleave_high(r0, r1);
        const auto t2 = Pack::interleave_low(r2, r3);
        const auto t3 = Pack::interleave_high(r2, r3);
        out[k] = {Pack::low_halves(t0, t2)};
        out[k + 1] = {Pack::high_halves(t0, t2)};
        out[k + 2] = {Pack::low_halves(t1, t3)};
        out[k + 3] = {Pack::high_halves(t1, t3)};
    }
    out[4] = {Pack::low_halves(Pack::interleave_low(rows(0, 4), rows(1, 4)),
                               Pack::interleave_low(rows(2, 4), rows(3, 4)))};
}

// load_given and load_given_clamped by transpose_rows: lane j reads triangle j, or, past
// the first n, triangle n - 1.
template <class Pack>
[[gnu::always_inline]] inline void load_given_by_rows(const float* p, Pack (&out)[9]) noexcept {
    transpose_rows(
        p, [](std::ptrdiff_t j) { return j; }, out);
}
template <class Pack>
[[gnu::always_inline]] inline void load_given_clamped_by_rows(const float* p, std::size_t n,
                                                              Pack (&out)[9]) noexcept {
    const auto last = static_cast<std::ptrdiff_t>(n) - 1;
    transpose_rows(
        p, [last](std::ptrdiff_t j) { return j < last ? j : last; }, out);
}

// where & (x <= y): one masked comparison on a pack that has it, a comparison and an
// and on the others. (x >= y within a mask is le_where(where, y, x).)
template <class Pack, class Mask>
[[gnu::always_inline]] inline Mask le_where(const Mask& where, const Pack& x,
                                            const Pack& y) noexcept {
    if constexpr (requires { Pack::le(where, x, y); }) {
        return Pack::le(where, x, y);
    } else {
        return where & Pack::le(x, y);
    }
}

// Two packs used as one of twice the lanes, the first pack's lanes first. Every
// operation is issued for both halves one after the other, so that two independent
// steps interleave instruction by instruction: a step is a long chain of dependent
// operations, a division among them, and the processor's window of waiting
// instructions then always holds the other step's work while one waits.
template <class Pack>
struct Twice {
    static constexpr std::size_t lanes = 2 * Pack::lanes;
    Pack lo, hi;

    using HalfMask = decltype(Pack::le(Pack{}, Pack{}));
    struct Mask {
        HalfMask lo, hi;
        friend Mask operator&(Mask x, Mask y) noexcept { return {x.lo & y.lo, x.hi & y.hi}; }
        friend Mask operator|(Mask x, Mask y) noexcept { return {x.lo | y.lo, x.hi | y.hi}; }
        friend Mask and_not(Mask x, Mask y) noexcept {
            return {and_not(x.lo, y.lo), and_not(x.hi, y.hi)};
        }
    };

    static Twice load(const float* p) noexcept {
        return {Pack::load(p), Pack::load(p + Pack::lanes)};
    }
    static void load_given(const float* p, Twice (&out)[9]) noexcept {
        Pack lo[9];
        Pack hi[9];
        Pack::load_given(p, lo);
        Pack::load_given(p + 9 * Pack::lanes, hi);
        for (std::size_t k = 0; k < 9; ++k) {
            out[k] = {lo[k], hi[k]};
        }
    }
    // The high half starts at the low half's end, or holds the last triangle alone when
    // the low half has them all.
    static void load_given_clamped(const float* p, std::size_t n, Twice (&out)[9]) noexcept {
        constexpr std::size_t half = Pack::lanes;
        const std::size_t high_first = n - 1 < half ? n - 1 : half;
        Pack lo[9];
        Pack hi[9];
        Pack::load_given_clamped(p, n < half ? n : half, lo);
        Pack::load_given_clamped(p + 9 * high_first, n - high_first, hi);
        for (std::size_t k = 0; k < 9; ++k) {
            out[k] = {lo[k], hi[k]};
        }
    }
    static void store(float* p, Twice x) noexcept {
        Pack::store(p, x.lo);
        Pack::store(p + Pack::lanes, x.hi);
    }
    static float min_across(Twice x) noexcept {
        return Pack::min_across(Pack::select(Pack::le(x.lo, x.hi), x.lo, x.hi));
    }
    static Twice broadcast(float f) noexcept { return {Pack::broadcast(f), Pack::broadcast(f)}; }
    friend Twice operator+(Twice x, Twice y) noexcept { return {x.lo + y.lo, x.hi + y.hi}; }
    friend Twice operator-(Twice x, Twice y) noexcept { return {x.lo - y.lo, x.hi - y.hi}; }
    friend Twice operator*(Twice x, Twice y) noexcept { return {x.lo * y.lo, x.hi * y.hi}; }
    friend Twice operator/(Twice x, Twice y) noexcept { return {x.lo / y.lo, x.hi / y.hi}; }
    static Mask le(Twice x, Twice y) noexcept {
        return {Pack::le(x.lo, y.lo), Pack::le(x.hi, y.hi)};
    }
    static Mask ge(Twice x, Twice y) noexcept {
        return {Pack::ge(x.lo, y.lo), Pack::ge(x.hi, y.hi)};
    }
    static Mask le(Mask where, Twice x, Twice y) noexcept {
        return {le_where(where.lo, x.lo, y.lo), le_where(where.hi, x.hi, y.hi)};
    }
    static Mask is_number(Twice x) noexcept {
        return {Pack::is_number(x.lo), Pack::is_number(x.hi)};
    }
    static Twice select(Mask mask, Twice if_true, Twice if_false) noexcept {
        return {Pack::select(mask.lo, if_true.lo, if_false.lo),
                Pack::select(mask.hi, if_true.hi, if_false.hi)};
    }
};

// 0, 1, ... lanes - 1: the number of each lane (a plain array, loaded as a pack).
template <std::size_t Lanes>
struct LaneNumbers {
    float number[Lanes] = {};
};

template <std::size_t Lanes>
constexpr LaneNumbers<Lanes> lane_numbers() {
    LaneNumbers<Lanes> numbers;
    for (std::size_t lane = 0; lane < Lanes; ++lane) {
        numbers.number[lane] = static_cast<float>(lane);
    }
    return numbers;
}

template <class Pack>
struct Kernel {
    static constexpr std::size_t lanes = Pack::lanes;
    static_assert((lanes & (lanes - 1)) == 0, "a lane is picked with a mask");

    struct Point {
        Pack x, y, z;
    };

    // The nine coordinates of triangles i .. i + lanes - 1 (a.x, a.y, ... c.z) from
    // triangles as given: `whole` for a whole step, `partial` for a last step of the first
    // n of them, whose lanes past the n repeat the last of them.
    struct FromGiven {
        const float* floats;
        void whole(std::size_t i, Pack (&out)[9]) const noexcept {
            Pack::load_given(floats + 9 * i, out);
        }
        void partial(std::size_t i, std::size_t n, Pack (&out)[9]) const noexcept {
            Pack::load_given_clamped(floats + 9 * i, n, out);
        }
    };

    // The closest points of the triangles of one step, with the operations of
    // Triangle::closest_point in the same order. Always inlined: called out of line, its
    // operands and result would pass through memory on every step.
    [[gnu::always_inline]] static Point closest(const Pack (&v)[9], const Point& p) noexcept {
        const Point a{v[0], v[1], v[2]};
        const Point b{v[3], v[4], v[5]};
        const Point c{v[6], v[7], v[8]};
        const Pack zero = Pack::broadcast(0.0f);

        const Point ab = difference(b, a);
        const Point ac = difference(c, a);
        const Point ap = difference(p, a);
        const Pack d1 = dot(ab, ap);
        const Pack d2 = dot(ac, ap);
        const auto in_a = le_where(Pack::le(d1, zero), d2, zero);

        const Point bp = difference(p, b);
        const Pack d3 = dot(ab, bp);
        const Pack d4 = dot(ac, bp);
        const auto in_b = le_where(Pack::ge(d3, zero), d4, d3);

        const Pack vc = d1 * d4 - d3 * d2;
        const auto in_ab = le_where(le_where(Pack::le(vc, zero), zero, d1), d3, zero);

        const Point cp = difference(p, c);
        const Pack d5 = dot(ab, cp);
        const Pack d6 = dot(ac, cp);
        const auto in_c = le_where(Pack::ge(d6, zero), d5, d6);

        const Pack vb = d5 * d2 - d1 * d6;
        const auto in_ac = le_where(le_where(Pack::le(vb, zero), zero, d2), d6, zero);

        const Pack va = d3 * d6 - d5 * d4;
        const Pack d43 = d4 - d3;
        const Pack d56 = d5 - d6;
        const auto in_bc = le_where(le_where(Pack::le(va, zero), zero, d43), zero, d56);

        // The one division of each lane: the face's 1 / ((va + vb) + vc), or the
        // fraction along the first edge whose region holds.
        Pack numerator = Pack::broadcast(1.0f);
        Pack denominator = (va + vb) + vc;
        numerator = Pack::select(in_bc, d43, numerator);
        denominator = Pack::select(in_bc, d43 + d56, denominator);
        numerator = Pack::select(in_ac, d2, numerator);
        denominator = Pack::select(in_ac, d2 - d6, denominator);
        numerator = Pack::select(in_ab, d1, numerator);
        denominator = Pack::select(in_ab, d1 - d3, denominator);
        const Pack t = numerator / denominator;

        // Edges and face as one expression, origin + direction * s, and for the face
        // then + ac * (vc * t): a + ab * t on ab, a + ac * t on ac, b + (c - b) * t on bc,
        // (a + ab * (vb * t)) + ac * (vc * t) on the face. An edge region counts where no
        // earlier edge region holds.
        const auto on_edge = in_ab | in_ac | in_bc;
        const auto on_ac = and_not(in_ac, in_ab);
        const auto on_bc = and_not(in_bc, in_ab | in_ac);
        const Point first =
            along(select(on_bc, b, a), select(on_ac, ac, select(on_bc, difference(c, b), ab)),
                  Pack::select(on_edge, t, vb * t));
        Point result = select(on_edge, first, along(first, ac, vc * t));
        // The vertices where their regions come first: c after ab, before the others.
        result = select(and_not(in_c, in_ab), c, result);
        result = select(in_b, b, result);
        return select(in_a, a, result);
    }

    // Calls `step(x, i, n)` with the closest points x of each step of the first `count`
    // triangles, i the first of them and n how many of its lanes count: the whole steps,
    // then a partial one. The loop over whole steps loads them whole, without a branch.
    template <class Source, class Step>
    [[gnu::always_inline]] static void for_each_step(const Source& m, std::size_t count,
                                                     const Point& q, Step step) noexcept {
        std::size_t i = 0;
        for (; count - i >= lanes; i += lanes) {
            Pack v[9];
            m.whole(i, v);
            step(closest(v, q), i, lanes);
        }
        if (i != count) {
            Pack v[9];
            m.partial(i, count - i, v);
            step(closest(v, q), i, count - i);
        }
    }

    template <class Source, class Triangles>
    static void nearest(Triangles triangles, std::size_t count, const Vector3& p,
                        KernelHit& hit) noexcept {
        const Source m{triangles};
        const Point q = broadcast(p);
        // Each lane's best so far: its distance (NaN until a number comes) and the step it
        // came from. The points of the last step are kept, not each lane's best: three
        // more packs held through every step would cost the long loops more than the
        // caller's scalar query of a winner from an earlier step.
        Pack best_distance = Pack::broadcast(std::numeric_limits<float>::quiet_NaN());
        Pack best_step = Pack::broadcast(0.0f);
        alignas(64) float xs[lanes];
        alignas(64) float ys[lanes];
        alignas(64) float zs[lanes];
        std::size_t last_step = 0;
        for_each_step(m, count, q, [&](const Point& x, std::size_t i, std::size_t n) {
            const Pack distance = distance_squared(x, q);
            // A number that is not at least the best so far: smaller than it, or any
            // number while the best is still NaN. A lane that repeats the last triangle
            // never wins over it: its distance is the same, and its index higher. Step
            // numbers stay exact as floats (triangles_per_call).
            const auto better =
                and_not(Pack::is_number(distance), Pack::ge(distance, best_distance));
            best_distance = Pack::select(better, distance, best_distance);
            const std::size_t step = i / lanes;
            best_step = Pack::select(better, Pack::broadcast(static_cast<float>(step)), best_step);
            if (i + n == count) {
                Pack::store(xs, x.x);
                Pack::store(ys, x.y);
                Pack::store(zs, x.z);
                last_step = i;
            }
        });
        // Across the lanes: the smallest number, then the lowest index that has it.
        const Pack infinity = Pack::broadcast(std::numeric_limits<float>::infinity());
        const float nearest =
            Pack::min_across(Pack::select(Pack::is_number(best_distance), best_distance, infinity));
        static constexpr LaneNumbers<lanes> numbers = lane_numbers<lanes>();
        const Pack index =
            best_step * Pack::broadcast(static_cast<float>(lanes)) + Pack::load(numbers.number);
        const Pack at_nearest = Pack::broadcast(nearest);
        const auto is_nearest =
            le_where(Pack::ge(best_distance, at_nearest), best_distance, at_nearest);
        const float first = Pack::min_across(Pack::select(is_nearest, index, infinity));
        // No lane has a number: every distance is NaN, and the first triangle is taken.
        const auto winner =
            static_cast<std::size_t>(first < std::numeric_limits<float>::infinity() ? first : 0.0f);
        const std::size_t lane = winner & (lanes - 1);
        alignas(64) float distances[lanes];
        Pack::store(distances, best_distance);
        hit.index = winner;
        hit.distance = distances[lane];
        hit.point_known = winner >= last_step;
        hit.point.x = xs[lane];
        hit.point.y = ys[lane];
        hit.point.z = zs[lane];
    }

    template <class Source, class Triangles>
    static void points(Triangles triangles, std::size_t count, const Vector3& p,
                       Vector3* out) noexcept {
        const Source m{triangles};
        for_each_step(m, count, broadcast(p), [out](const Point& x, std::size_t i, std::size_t n) {
            alignas(64) float xs[lanes];
            alignas(64) float ys[lanes];
            alignas(64) float zs[lanes];
            Pack::store(xs, x.x);
            Pack::store(ys, x.y);
            Pack::store(zs, x.z);
            for (std::size_t lane = 0; lane < n; ++lane) {
                out[i + lane].x = xs[lane];
                out[i + lane].y = ys[lane];
                out[i + lane].z = zs[lane];
            }
        });
    }

    // These kernels, with `narrower` the next kernel of fewer lanes.
    static constexpr Kernels kernels_with(const Kernels* narrower) {
        return {lanes, nearest<FromGiven, const float*>, points<FromGiven, const float*>, narrower};
    }
    static constexpr Kernels kernels = kernels_with(nullptr);

private:
    static Point broadcast(const Vector3& v) noexcept {
        return {Pack::broadcast(v.x), Pack::broadcast(v.y), Pack::broadcast(v.z)};
    }
    static Point difference(const Point& u, const Point& v) noexcept {
        return {u.x - v.x, u.y - v.y, u.z - v.z};
    }
    // As MeshHit::distance_squared: the products summed left to right.
    static Pack distance_squared(const Point& x, const Point& q) noexcept {
        const Point d = difference(x, q);
        return d.x * d.x + d.y * d.y + d.z * d.z;
    }
    static Pack dot(const Point& u, const Point& v) noexcept {
        return u.x * v.x + u.y * v.y + u.z * v.z;
    }
    // origin + direction * t
    static Point along(const Point& origin, const Point& direction, const Pack& t) noexcept {
        return {origin.x + direction.x * t, origin.y + direction.y * t, origin.z + direction.z * t};
    }
    template <class Mask>
    static Point select(const Mask& mask, const Point& if_true, const Point& if_false) noexcept {
        return {Pack::select(mask, if_true.x, if_false.x),
                Pack::select(mask, if_true.y, if_false.y),
                Pack::select(mask, if_true.z, if_false.z)};
    }
};

}  // namespace brindlecot::math::detail
