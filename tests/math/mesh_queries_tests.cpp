// SPDX-License-Identifier: MIT
// Where a segment meets a triangle, and the two mesh queries built on the triangles' own
// operations: the surface below a point and the first triangle a segment meets. The
// segment test against exact answers, a double-precision reference and a closed mesh
// that no segment may slip through; the queries against loops of their own.

#include "bits.hpp"
#include "mesh_hits.hpp"
#include "special_floats.hpp"
#include "test_main.hpp"

#include <brindlecot/math.hpp>
#include <brindlecot_runner/assertions.hpp>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace brindlecot::math::mesh_query_tests {
namespace {

using runner::debug_text;
using test_support::from_bits;
using test_support::inf;
using test_support::nan;
using test_support::same_bits;
using test_support::same_bits_or_both_nan;
using test_support::same_hit;

// Both none, or the same bits (so +0 and -0 differ).
bool same_t(std::optional<float> got, std::optional<float> expected) {
    return got.has_value() == expected.has_value() && (!got || same_bits(*got, *expected));
}

// --- one triangle ----------------------------------------------------------------------

const Triangle floor4{{0, 0, 0}, {4, 0, 0}, {0, 4, 0}};
const Triangle floor4_clockwise{{0, 0, 0}, {0, 4, 0}, {4, 0, 0}};
const Triangle wall_x{{0, 0, 0}, {0, 4, 0}, {0, 0, 4}};  // the plane x == 0
const Triangle wall_y{{0, 0, 0}, {4, 0, 0}, {0, 0, 4}};  // the plane y == 0
const float just_past_2 = std::nextafter(2.0f, inf);

struct SegmentCase {
    std::string_view what;
    Triangle triangle;
    Vector3 from;
    Vector3 to;
    std::optional<float> t;
};

const std::array segment_cases{
    SegmentCase{"through the face, downwards", floor4, {1, 1, 2}, {1, 1, -2}, 0.5f},
    SegmentCase{
        "through the face, upwards: the back face counts", floor4, {1, 1, -2}, {1, 1, 2}, 0.5f},
    SegmentCase{"the other winding", floor4_clockwise, {1, 1, 2}, {1, 1, -2}, 0.5f},
    SegmentCase{"obliquely", floor4, {0, 0, 2}, {2, 2, -2}, 0.5f},
    SegmentCase{"along +x", wall_x, {-1, 1, 1}, {3, 1, 1}, 0.25f},
    SegmentCase{"along -x", wall_x, {3, 1, 1}, {-1, 1, 1}, 0.75f},
    SegmentCase{"along y", wall_y, {1, -2, 1}, {1, 2, 1}, 0.5f},
    SegmentCase{"diagonally", wall_x, {-1, 1, 0.5f}, {1, 1, 2.5f}, 0.5f},
    SegmentCase{"through edge ab", floor4, {2, 0, 1}, {2, 0, -1}, 0.5f},
    SegmentCase{"through edge bc", floor4, {2, 2, 1}, {2, 2, -1}, 0.5f},
    SegmentCase{"through edge ca", floor4, {0, 2, 1}, {0, 2, -1}, 0.5f},
    SegmentCase{"through vertex a", floor4, {0, 0, 1}, {0, 0, -1}, 0.5f},
    SegmentCase{"through vertex b", floor4, {4, 0, 1}, {4, 0, -3}, 0.25f},
    SegmentCase{"through vertex c", floor4, {0, 4, 3}, {0, 4, -1}, 0.75f},
    SegmentCase{
        "one ulp outside edge bc", floor4, {2, just_past_2, 1}, {2, just_past_2, -1}, std::nullopt},
    SegmentCase{"just outside edge ab", floor4, {2, -1e-6f, 1}, {2, -1e-6f, -1}, std::nullopt},
    SegmentCase{"beside the triangle", floor4, {5, 5, 1}, {5, 5, -1}, std::nullopt},
    SegmentCase{"starting on the face: t = +0", floor4, {1, 1, 0}, {1, 1, -1}, 0.0f},
    SegmentCase{"starting on the face from -0", floor4, {1, 1, -0.0f}, {1, 1, 1}, 0.0f},
    SegmentCase{"ending on the face: t = 1", floor4, {1, 1, 1}, {1, 1, 0}, 1.0f},
    SegmentCase{"ending short of the face", floor4, {1, 1, 3}, {1, 1, 1}, std::nullopt},
    SegmentCase{"starting past the face", floor4, {1, 1, -1}, {1, 1, -3}, std::nullopt},
    SegmentCase{"parallel, above", floor4, {0, 0, 1}, {4, 4, 1}, std::nullopt},
    SegmentCase{"in the plane, across the face", floor4, {-1, 1, 0}, {5, 1, 0}, std::nullopt},
    SegmentCase{"in the plane, inside the face", floor4, {1, 1, 0}, {1.5f, 1, 0}, std::nullopt},
    SegmentCase{
        "a short segment across the face", floor4, {1, 1, 0x1p-23f}, {1, 1, -0x1p-23f}, 0.5f},
    SegmentCase{"of zero length on the face", floor4, {1, 1, 0}, {1, 1, 0}, std::nullopt},
    SegmentCase{"of zero length beside it", floor4, {9, 9, 9}, {9, 9, 9}, std::nullopt},
    SegmentCase{"too short to scale (1 / d overflows)",
                floor4,
                {1, 1, 1e-39f},
                {1, 1, -1e-39f},
                std::nullopt},
    SegmentCase{"a degenerate triangle on its line",
                {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}},
                {0, 2, 1},
                {2, 0, 1},
                std::nullopt},
    SegmentCase{"a triangle of one point",
                {{1, 1, 0}, {1, 1, 0}, {1, 1, 0}},
                {1, 1, 1},
                {1, 1, -1},
                std::nullopt},
    SegmentCase{"a NaN start", floor4, {nan, 1, 1}, {1, 1, -1}, std::nullopt},
    SegmentCase{"a NaN end", floor4, {1, 1, 1}, {1, 1, nan}, std::nullopt},
    SegmentCase{"an infinite end", floor4, {1, 1, 1}, {1, 1, -inf}, std::nullopt},
    SegmentCase{"an infinite start", floor4, {1, 1, inf}, {1, 1, -1}, std::nullopt},
    SegmentCase{"an infinite start beside the axis", floor4, {inf, 1, 1}, {1, 1, -1}, std::nullopt},
    SegmentCase{"both ends at the same infinity", floor4, {1, 1, inf}, {1, 1, inf}, std::nullopt},
    SegmentCase{"a direction that overflows", floor4, {1, 1, 3e38f}, {1, 1, -3e38f}, std::nullopt},
    SegmentCase{
        "a NaN vertex", {{nan, 0, 0}, {4, 0, 0}, {0, 4, 0}}, {1, 1, 1}, {1, 1, -1}, std::nullopt},
    SegmentCase{"an infinite vertex",
                {{0, 0, 0}, {inf, 0, 0}, {0, 4, 0}},
                {1, 1, 1},
                {1, 1, -1},
                std::nullopt},
    SegmentCase{"an infinite vertex along the segment",
                {{1, 1, -inf}, {4, 0, 0}, {0, 4, 0}},
                {1, 1, 1},
                {1, 1, -1},
                std::nullopt},
};

BRINDLECOT_CHECK(segment_hit_cases) {
    for (const SegmentCase& c : segment_cases) {
        const std::optional<float> t = c.triangle.segment_hit(c.from, c.to);
        BC_ASSERT(same_t(t, c.t), c.what, ": ", debug_text(c.triangle), " from ",
                  debug_text(c.from), " to ", debug_text(c.to), " gives t ", debug_text(t),
                  ", expected ", debug_text(c.t));
    }
}

// Where a segment meets a triangle, in double: Möller and Trumbore's barycentric
// coordinates (u, v) and t, or none for a segment (nearly) parallel to the plane.
struct Crossing {
    double u;
    double v;
    double t;
};

using Double3 = std::array<double, 3>;

Double3 to_double(const Vector3& p) {
    return {p.x, p.y, p.z};
}
Double3 minus(const Double3& p, const Double3& q) {
    return {p[0] - q[0], p[1] - q[1], p[2] - q[2]};
}
Double3 cross_d(const Double3& p, const Double3& q) {
    return {p[1] * q[2] - p[2] * q[1], p[2] * q[0] - p[0] * q[2], p[0] * q[1] - p[1] * q[0]};
}
double dot_d(const Double3& p, const Double3& q) {
    return p[0] * q[0] + p[1] * q[1] + p[2] * q[2];
}
double norm_d(const Double3& p) {
    return std::sqrt(dot_d(p, p));
}

std::optional<Crossing> crossing_in_double(const Triangle& tri, const Vector3& from,
                                           const Vector3& to) {
    const Double3 a = to_double(tri.a);
    const Double3 e1 = minus(to_double(tri.b), a);
    const Double3 e2 = minus(to_double(tri.c), a);
    const Double3 d = minus(to_double(to), to_double(from));
    const Double3 p = cross_d(d, e2);
    const double det = dot_d(e1, p);
    // Only well-conditioned crossings: the answer in float is then near this one.
    if (!(std::fabs(det) > 1e-2 * norm_d(d) * norm_d(e1) * norm_d(e2))) {
        return std::nullopt;
    }
    const Double3 s = minus(to_double(from), a);
    const Double3 q = cross_d(s, e1);
    return Crossing{dot_d(s, p) / det, dot_d(d, q) / det, dot_d(e2, q) / det};
}

// Random triangles and segments in a box: where the double answer is clearly inside the
// triangle and the segment, segment_hit hits at nearly its t; where it is clearly
// outside either, segment_hit misses.
BRINDLECOT_CHECK(segment_hit_agrees_with_double_precision_away_from_the_boundaries) {
    std::mt19937 random{0x73656721u};
    std::uniform_real_distribution<float> coordinate{-10.0f, 10.0f};
    const auto point = [&] {
        return Vector3{coordinate(random), coordinate(random), coordinate(random)};
    };
    constexpr double margin = 1e-3;
    int hits = 0;
    int misses = 0;
    for (int i = 0; i < 200000; ++i) {
        const Triangle tri{point(), point(), point()};
        const Vector3 from = point();
        const Vector3 to = point();
        const std::optional<Crossing> x = crossing_in_double(tri, from, to);
        if (!x) {
            continue;
        }
        const std::optional<float> t = tri.segment_hit(from, to);
        const bool inside = x->u > margin && x->v > margin && x->u + x->v < 1 - margin &&
                            x->t > margin && x->t < 1 - margin;
        const bool outside = x->u < -margin || x->v < -margin || x->u + x->v > 1 + margin ||
                             x->t < -margin || x->t > 1 + margin;
        const std::string what = debug_text(tri) + " from " + debug_text(from) + " to " +
                                 debug_text(to) + ": t " + debug_text(t) + ", in double u " +
                                 std::to_string(x->u) + " v " + std::to_string(x->v) + " t " +
                                 std::to_string(x->t);
        if (inside) {
            ++hits;
            BC_ASSERT(t && std::fabs(*t - x->t) < 1e-4, what);
        } else if (outside) {
            ++misses;
            BC_ASSERT(!t, what);
        }
    }
    // Both kinds were seen, plenty of each.
    BC_ASSERT(hits > 1000 && misses > 1000, hits, " hits, ", misses, " misses");
}

// --- watertight ----------------------------------------------------------------------

// A closed surface: the six faces of a cube of k x k squares, each square split into two
// triangles (along alternating diagonals), every lattice point moved off the grid by a
// fixed pseudo-random amount, at coordinates nothing like round numbers. Each lattice
// point's position is made once, so the triangles around it share it to the bit.
struct ClosedMesh {
    static constexpr int k = 6;
    static constexpr int half = k / 2;
    static constexpr float cell = 3.71f;
    Vector3 centre{101.37f, -47.93f, 12.61f};
    std::vector<Triangle> triangles;

    ClosedMesh() {
        std::mt19937 random{0x77617465u};
        std::uniform_real_distribution<float> jitter{-0.3f * cell, 0.3f * cell};
        std::vector<Vector3> lattice;
        for (int i = 0; i <= k; ++i) {
            for (int j = 0; j <= k; ++j) {
                for (int l = 0; l <= k; ++l) {
                    lattice.push_back(
                        {centre.x + static_cast<float>(i - half) * cell + jitter(random),
                         centre.y + static_cast<float>(j - half) * cell + jitter(random),
                         centre.z + static_cast<float>(l - half) * cell + jitter(random)});
                }
            }
        }
        const auto at = [&](std::array<int, 3> ijl) {
            constexpr std::size_t n = std::size_t{k} + 1;
            const auto index = [](int x) { return static_cast<std::size_t>(x); };
            return lattice[(index(ijl[0]) * n + index(ijl[1])) * n + index(ijl[2])];
        };
        for (int axis = 0; axis < 3; ++axis) {
            for (const int side : {0, k}) {
                // The lattice point at (u, v) on this face.
                const auto corner = [&](int u, int v) {
                    std::array<int, 3> ijl{};
                    ijl[static_cast<std::size_t>(axis)] = side;
                    ijl[static_cast<std::size_t>((axis + 1) % 3)] = u;
                    ijl[static_cast<std::size_t>((axis + 2) % 3)] = v;
                    return at(ijl);
                };
                for (int u = 0; u < k; ++u) {
                    for (int v = 0; v < k; ++v) {
                        const Vector3 p00 = corner(u, v);
                        const Vector3 p10 = corner(u + 1, v);
                        const Vector3 p01 = corner(u, v + 1);
                        const Vector3 p11 = corner(u + 1, v + 1);
                        if ((u + v) % 2 == 0) {
                            triangles.push_back({p00, p10, p11});
                            triangles.push_back({p00, p11, p01});
                        } else {
                            triangles.push_back({p00, p10, p01});
                            triangles.push_back({p10, p11, p01});
                        }
                    }
                }
            }
        }
    }
};

// Whether any triangle of the mesh meets the segment.
bool meets_any(std::span<const Triangle> mesh, const Vector3& from, const Vector3& to) {
    return std::any_of(mesh.begin(), mesh.end(),
                       [&](const Triangle& t) { return t.segment_hit(from, to).has_value(); });
}

// From points inside the closed mesh, segments aimed at its vertices and at points of
// its edges (float lerps, which lie on the edge only up to rounding) and ending far
// outside: each crosses the surface, so each must meet at least one triangle, however
// near the edge or vertex its crossing falls. first_hit must find one too.
BRINDLECOT_CHECK(segments_through_shared_edges_and_vertices_never_slip_through) {
    const ClosedMesh closed;
    const std::vector<Triangle>& mesh = closed.triangles;
    const PreparedMesh prepared(mesh);
    const Vector3 c = closed.centre;
    const std::array<Vector3, 3> starts{c, Vector3{c.x + 1.13f, c.y - 2.71f, c.z + 0.37f},
                                        Vector3{c.x - 3.07f, c.y + 0.59f, c.z - 1.91f}};
    const std::array<float, 6> along{0.0f, 0.5f, 1.0f / 3.0f, 0.1f, 0.9f, 0.77777f};
    for (const Triangle& t : mesh) {
        for (const auto& [p, q] : {std::pair{t.a, t.b}, std::pair{t.b, t.c}, std::pair{t.c, t.a}}) {
            for (const float s : along) {
                const Vector3 target = p + (q - p) * s;
                for (const Vector3& from : starts) {
                    const Vector3 to = from + (target - from) * 4.0f;
                    BC_ASSERT(meets_any(mesh, from, to), "the segment from ", debug_text(from),
                              " to ", debug_text(to), " aimed at ", debug_text(target),
                              " on the edge ", debug_text(p), " - ", debug_text(q),
                              " meets no triangle");
                    BC_ASSERT(first_hit(prepared, from, to).has_value(), debug_text(target));
                }
            }
        }
    }
}

// --- the queries against loops of their own -------------------------------------------

// The surface below, the other way round from the library: every candidate, then the
// highest, the first of equals.
std::optional<SurfaceHit> surface_below_reference(const std::vector<Triangle>& mesh,
                                                  const Vector3& p) {
    std::vector<SurfaceHit> candidates;
    for (std::size_t i = 0; i < mesh.size(); ++i) {
        if (!mesh[i].contains_xy(p.x, p.y)) {
            continue;
        }
        const std::optional<float> z = mesh[i].z_at_xy(p.x, p.y);
        if (z && !std::isnan(*z) && *z <= p.z) {
            candidates.push_back({i, *z});
        }
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const SurfaceHit& g, const SurfaceHit& h) { return g.z > h.z; });
    return candidates.empty() ? std::nullopt : std::optional(candidates.front());
}

// The first hit likewise: every triangle met, then the first of the smallest t.
std::optional<SegmentHit> first_hit_reference(const std::vector<Triangle>& mesh,
                                              const Vector3& from, const Vector3& to) {
    std::vector<SegmentHit> met;
    for (std::size_t i = 0; i < mesh.size(); ++i) {
        if (const std::optional<float> t = mesh[i].segment_hit(from, to)) {
            const Vector3 point{from.x + (to.x - from.x) * *t, from.y + (to.y - from.y) * *t,
                                from.z + (to.z - from.z) * *t};
            met.push_back({i, *t, point});
        }
    }
    const auto first = std::min_element(
        met.begin(), met.end(), [](const SegmentHit& g, const SegmentHit& h) { return g.t < h.t; });
    return first == met.end() ? std::nullopt : std::optional(*first);
}

// Random meshes over a small square, so that many triangles lie above and below each
// point: floors, walls, slopes, repeated triangles (ties), and now and then a NaN, an
// infinity, -0.0 or a subnormal coordinate.
class RandomScene {
public:
    std::vector<Triangle> mesh(std::size_t size) {
        std::vector<Triangle> out;
        while (out.size() < size) {
            Triangle t{point(), point(), point()};
            switch (next() % 8) {
                case 0:  // a repeat
                    if (!out.empty()) {
                        t = out[next() % out.size()];
                    }
                    break;
                case 1:  // a wall: c straight above a
                    t.c = {t.a.x, t.a.y, t.a.z + 3.0f};
                    break;
                case 2:  // a level floor
                    t.b.z = t.a.z;
                    t.c.z = t.a.z;
                    break;
                default:
                    break;
            }
            out.push_back(t);
        }
        return out;
    }

    Vector3 point() { return {coordinate(), coordinate(), coordinate()}; }

    // A point on a vertex of the mesh, at the height of one of its triangles, or anywhere.
    Vector3 query(const std::vector<Triangle>& mesh) {
        Vector3 p = point();
        switch (next() % 4) {
            case 0:
                p = mesh[next() % mesh.size()].b;
                break;
            case 1:
                if (const std::optional<float> z = mesh[next() % mesh.size()].z_at_xy(p.x, p.y)) {
                    p.z = *z;
                }
                break;
            default:
                break;
        }
        return p;
    }

private:
    std::uint32_t next() { return static_cast<std::uint32_t>(random_()); }

    float coordinate() {
        switch (next() % 64) {
            case 0:
                return nan;
            case 1:
                return inf;
            case 2:
                return -inf;
            case 3:
                return -0.0f;
            case 4:
                return from_bits(0x00000301u);  // subnormal
            default:
                return std::uniform_real_distribution<float>{-4.0f, 4.0f}(random_);
        }
    }

    std::mt19937 random_{0x62656C6Fu};
};

BRINDLECOT_CHECK(surface_below_and_first_hit_answer_as_their_loops) {
    RandomScene scene;
    constexpr std::array<std::size_t, 6> sizes{1, 2, 5, 17, 40, 120};
    int surfaces = 0;
    int segment_hits = 0;
    for (std::size_t round = 0; round < 3000; ++round) {
        const std::vector<Triangle> mesh = scene.mesh(sizes[round % sizes.size()]);
        const PreparedMesh prepared(mesh);
        for (int query = 0; query < 10; ++query) {
            const Vector3 p = scene.query(mesh);
            const std::optional<SurfaceHit> below = surface_below_reference(mesh, p);
            surfaces += below ? 1 : 0;
            for (const std::optional<SurfaceHit>& got :
                 {surface_below(mesh, p), surface_below(prepared, p)}) {
                BC_ASSERT(same_hit(got, below), "round ", round, ": below ", debug_text(p),
                          " the library finds ", debug_text(got), ", the loop ", debug_text(below));
            }
            const Vector3 from = scene.query(mesh);
            const Vector3 to = query % 5 == 0 ? scene.query(mesh) : scene.point();
            const std::optional<SegmentHit> first = first_hit_reference(mesh, from, to);
            segment_hits += first ? 1 : 0;
            for (const std::optional<SegmentHit>& got :
                 {first_hit(mesh, from, to), first_hit(prepared, from, to)}) {
                BC_ASSERT(same_hit(got, first), "round ", round, ": from ", debug_text(from),
                          " to ", debug_text(to), " the library finds ", debug_text(got),
                          ", the loop ", debug_text(first));
            }
        }
    }
    // Most queries have an answer to compare.
    BC_ASSERT(surfaces > 5000 && segment_hits > 5000, surfaces, " surfaces, ", segment_hits,
              " segment hits");
}

// --- the choice among triangles --------------------------------------------------------

const Triangle floor_at_0{{0, 0, 0}, {4, 0, 0}, {0, 4, 0}};
const Triangle floor_at_2{{0, 0, 2}, {4, 0, 2}, {0, 4, 2}};
const Triangle floor_at_5{{0, 0, 5}, {4, 0, 5}, {0, 4, 5}};
const Triangle wall_through_1_1{{0, 0, 0}, {2, 2, 0}, {0, 0, 4}};  // contains (1, 1) from above
const Triangle floor_with_nan{{nan, 0, 3}, {4, 0, 3}, {0, 4, 3}};

struct SurfaceCase {
    std::string_view what;
    std::vector<Triangle> mesh;
    Vector3 p;
    std::optional<SurfaceHit> expected;
};

BRINDLECOT_CHECK(surface_below_takes_the_highest_at_most_p_and_the_first_of_equals) {
    const std::vector<SurfaceCase> cases{
        {"the highest below", {floor_at_0, floor_at_5, floor_at_2}, {1, 1, 3}, {{2, 2.0f}}},
        {"ties go to the lowest index",
         {floor_at_0, floor_at_2, floor_at_0, floor_at_2},
         {1, 1, 3},
         {{1, 2.0f}}},
        {"a point on a floor stands on it", {floor_at_0, floor_at_2}, {1, 1, 2}, {{1, 2.0f}}},
        {"everything above", {floor_at_2, floor_at_5}, {1, 1, 1}, std::nullopt},
        {"a wall never answers", {wall_through_1_1, floor_at_0}, {1, 1, 3}, {{1, 0.0f}}},
        {"a NaN vertex never answers", {floor_with_nan, floor_at_0}, {1, 1, 4}, {{1, 0.0f}}},
        {"outside every triangle seen from above", {floor_at_0}, {5, 5, 3}, std::nullopt},
        {"a NaN point", {floor_at_0}, {1, nan, 3}, std::nullopt},
        {"a NaN height of the point", {floor_at_0}, {1, 1, nan}, std::nullopt},
        {"infinitely high", {floor_at_0, floor_at_5}, {1, 1, inf}, {{1, 5.0f}}},
        {"no triangles", {}, {1, 1, 3}, std::nullopt},
    };
    for (const SurfaceCase& c : cases) {
        for (const std::optional<SurfaceHit>& got :
             {surface_below(c.mesh, c.p), surface_below(PreparedMesh(c.mesh), c.p)}) {
            BC_ASSERT(same_hit(got, c.expected), c.what, ": ", debug_text(got), ", expected ",
                      debug_text(c.expected));
        }
    }
}

const Triangle wall_at_x1{{1, -4, -4}, {1, 4, -4}, {1, 0, 4}};
const Triangle wall_at_x3{{3, -4, -4}, {3, 4, -4}, {3, 0, 4}};

struct FirstHitCase {
    std::string_view what;
    std::vector<Triangle> mesh;
    Vector3 from;
    Vector3 to;
    std::optional<SegmentHit> expected;
};

BRINDLECOT_CHECK(first_hit_takes_the_nearest_and_the_first_of_equals) {
    const Vector3 from{0, 0, 0};
    const Vector3 to{4, 0, 0};
    std::vector<FirstHitCase> cases{
        {"the nearest", {wall_at_x3, wall_at_x1}, from, to, {{1, 0.25f, {1, 0, 0}}}},
        {"ties go to the lowest index",
         {wall_at_x3, wall_at_x1, wall_at_x1},
         from,
         to,
         {{1, 0.25f, {1, 0, 0}}}},
        {"from the other end", {wall_at_x1, wall_at_x3}, to, from, {{1, 0.25f, {3, 0, 0}}}},
        {"starting on a wall", {wall_at_x3, wall_at_x1}, {1, 0, 0}, to, {{1, 0.0f, {1, 0, 0}}}},
        {"ending on a wall", {wall_at_x3}, from, {3, 0, 0}, {{0, 1.0f, {3, 0, 0}}}},
        {"short of every wall", {wall_at_x3, wall_at_x1}, from, {0.5f, 0, 0}, std::nullopt},
        {"no triangles", {}, from, to, std::nullopt},
    };
    // The point is from + (to - from) * t, with t as the triangle gives it.
    const Triangle wall_at_tenth{{0.1f, -4, -4}, {0.1f, 4, -4}, {0.1f, 0, 4}};
    const Vector3 start{-0.3f, 0.7f, 0.2f};
    const Vector3 end{9.7f, -0.3f, 1.2f};
    const float t = wall_at_tenth.segment_hit(start, end).value_or(nan);
    cases.push_back({"the point from the triangle's t",
                     {wall_at_tenth},
                     start,
                     end,
                     {{0, t, start + (end - start) * t}}});
    for (const FirstHitCase& c : cases) {
        for (const std::optional<SegmentHit>& got :
             {first_hit(c.mesh, c.from, c.to), first_hit(PreparedMesh(c.mesh), c.from, c.to)}) {
            BC_ASSERT(same_hit(got, c.expected), c.what, ": ", debug_text(got), ", expected ",
                      debug_text(c.expected));
        }
    }
}

// A prepared mesh of many triangles searches a hierarchy whose leaves hold a few triangles
// each, in an order of its own. Copies of one triangle at indices far apart, among others,
// land in different leaves: each query must still answer with the lowest index of the
// copies, as the loop does, wherever the search meets them first.
BRINDLECOT_CHECK(equal_answers_in_different_leaves_go_to_the_lowest_index) {
    const Triangle copied{{10, 10, 1}, {11, 10, 1}, {10, 11, 1}};
    std::vector<Triangle> mesh;
    std::vector<std::size_t> copies;
    for (std::size_t i = 0; i < 400; ++i) {
        if (i % 37 == 5) {
            copies.push_back(mesh.size());
            mesh.push_back(copied);
            continue;
        }
        // A grid of floors around and below the copies, none nearer than they are.
        const std::size_t row = i / 20;
        const auto x = static_cast<float>(i % 20);
        const auto y = static_cast<float>(row);
        mesh.push_back({{x, y, -5}, {x + 1, y, -5}, {x, y + 1, -5}});
    }
    const PreparedMesh prepared(mesh);
    const Vector3 above{10.25f, 10.25f, 3};
    const std::optional<MeshHit> nearest = closest_point_on_mesh(prepared, above);
    const std::optional<SurfaceHit> below = surface_below(prepared, above);
    const std::optional<SegmentHit> hit = first_hit(prepared, above, {10.25f, 10.25f, -9});
    BC_ASSERT(nearest && nearest->index == copies.front(), debug_text(nearest));
    BC_ASSERT(below && below->index == copies.front() && below->z == 1.0f, debug_text(below));
    BC_ASSERT(hit && hit->index == copies.front(), debug_text(hit));
    BC_ASSERT_EQ(nearest, closest_point_on_mesh(mesh, above));
    BC_ASSERT_EQ(below, surface_below(mesh, above));
    BC_ASSERT_EQ(hit, first_hit(mesh, above, {10.25f, 10.25f, -9}));
}

// Triangles near both ends of the float range: their spread overflows to infinity, which
// the hierarchy's build must not divide into bins (under the sanitizers, a NaN bin
// stops the test). The answers stay the loop's.
BRINDLECOT_CHECK(a_mesh_spread_over_the_whole_float_range_answers_as_its_loop) {
    std::vector<Triangle> mesh;
    for (int i = 0; i < 40; ++i) {
        const float x = (i % 2 == 0 ? 3e38f : -3e38f) * (1.0f - 0.01f * static_cast<float>(i));
        mesh.push_back({{x, 0, 0}, {x, 1e38f, 1}, {x, 0, 1e38f}});
    }
    const PreparedMesh prepared(mesh);
    for (const Vector3 p :
         {Vector3{0, 1, 1}, Vector3{3e38f, 1e37f, 1e37f}, Vector3{-1e38f, 0, 5}}) {
        BC_ASSERT(same_hit(closest_point_on_mesh(prepared, p), closest_point_on_mesh(mesh, p)),
                  debug_text(p));
        BC_ASSERT(same_hit(surface_below(prepared, p), surface_below(mesh, p)), debug_text(p));
        const Vector3 to{-p.x, p.y, -p.z};
        BC_ASSERT(same_hit(first_hit(prepared, p, to), first_hit(mesh, p, to)), debug_text(p));
    }
}

constexpr std::array checks{
    BRINDLECOT_CHECK_ROW("math::mesh_queries::", segment_hit_cases),
    BRINDLECOT_CHECK_ROW("math::mesh_queries::",
                         segment_hit_agrees_with_double_precision_away_from_the_boundaries),
    BRINDLECOT_CHECK_ROW("math::mesh_queries::",
                         segments_through_shared_edges_and_vertices_never_slip_through),
    BRINDLECOT_CHECK_ROW("math::mesh_queries::", surface_below_and_first_hit_answer_as_their_loops),
    BRINDLECOT_CHECK_ROW("math::mesh_queries::",
                         surface_below_takes_the_highest_at_most_p_and_the_first_of_equals),
    BRINDLECOT_CHECK_ROW("math::mesh_queries::",
                         first_hit_takes_the_nearest_and_the_first_of_equals),
    BRINDLECOT_CHECK_ROW("math::mesh_queries::",
                         equal_answers_in_different_leaves_go_to_the_lowest_index),
    BRINDLECOT_CHECK_ROW("math::mesh_queries::",
                         a_mesh_spread_over_the_whole_float_range_answers_as_its_loop),
};

}  // namespace
}  // namespace brindlecot::math::mesh_query_tests

BRINDLECOT_TEST_PROGRAM(brindlecot::math::mesh_query_tests::checks);
