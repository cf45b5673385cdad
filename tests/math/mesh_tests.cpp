// SPDX-License-Identifier: MIT
// The mesh queries against a plain loop over Triangle::closest_point, on every path the
// library has compiled and this CPU can run: the same bits for every region, degenerate
// triangles, NaN, infinities and -0.0, and the choice of the nearest triangle.

#include "bits.hpp"
#include "math/mesh_paths.hpp"
#include "math/preconditions.hpp"
#include "math/prepared_mesh.hpp"
#include "special_floats.hpp"
#include "test_main.hpp"

#include <brindlecot/math.hpp>
#include <brindlecot_runner/assertions.hpp>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace brindlecot::math::mesh_tests {
namespace {

using detail::Path;
using runner::debug_text;
using test_support::same_bits_or_both_nan;

using test_support::inf;
using test_support::nan;

// The paths this CPU can run: always the portable one, and the vector ones it supports.
std::vector<const Path*> runnable_paths() {
    std::vector<const Path*> out;
    for (const Path& path : detail::compiled_paths()) {
        if (path.supported()) {
            out.push_back(&path);
        }
    }
    return out;
}

// What a caller would write: the closest point of each triangle, keeping the first of
// the nearest; a number replaces a NaN distance, nothing else replaces the best.
std::optional<MeshHit> scalar_loop(const std::vector<Triangle>& triangles, const Vector3& p) {
    std::optional<MeshHit> best;
    for (std::size_t i = 0; i < triangles.size(); ++i) {
        const Vector3 point = triangles[i].closest_point(p);
        const float dx = point.x - p.x;
        const float dy = point.y - p.y;
        const float dz = point.z - p.z;
        const float d = dx * dx + dy * dy + dz * dz;
        if (!best || d < best->distance_squared ||
            (std::isnan(best->distance_squared) && !std::isnan(d))) {
            best = MeshHit{i, point, d};
        }
    }
    return best;
}

// What the scalar query says about one mesh and point.
struct Expected {
    std::vector<Vector3> points;
    std::optional<MeshHit> hit;

    Expected(const std::vector<Triangle>& triangles, const Vector3& p)
        : hit(scalar_loop(triangles, p)) {
        for (const Triangle& t : triangles) {
            points.push_back(t.closest_point(p));
        }
    }
};

std::string hit_text(const std::optional<MeshHit>& hit) {
    return hit ? "triangle " + std::to_string(hit->index) + " at " + debug_text(hit->point) +
                     ", distance^2 " + debug_text(hit->distance_squared)
               : std::string("none");
}

std::string differing_points(const std::string& what, const std::vector<Triangle>& triangles,
                             const Vector3& p, const std::vector<Vector3>& got,
                             const Expected& expected) {
    for (std::size_t i = 0; i < triangles.size(); ++i) {
        if (!same_bits_or_both_nan(got[i], expected.points[i])) {
            return what + ": closest_points[" + std::to_string(i) + "] of " +
                   debug_text(triangles[i]) + " to " + debug_text(p) + " is " + debug_text(got[i]) +
                   ", the triangle says " + debug_text(expected.points[i]);
        }
    }
    return {};
}

std::string differing_hit(const std::string& what, const std::vector<Triangle>& triangles,
                          const Vector3& p, const std::optional<MeshHit>& got,
                          const Expected& expected) {
    const std::optional<MeshHit>& want = expected.hit;
    const bool same =
        want.has_value() == got.has_value() &&
        (!got || (got->index == want->index && same_bits_or_both_nan(got->point, want->point) &&
                  same_bits_or_both_nan(got->distance_squared, want->distance_squared)));
    if (same) {
        return {};
    }
    return what + ": nearest to " + debug_text(p) + " among " + std::to_string(triangles.size()) +
           " is " + hit_text(got) + ", the loop says " + hit_text(want);
}

// Empty when a path gives the scalar query's bits for this mesh and point, on the
// triangles and on their prepared form, else what differs. `points` is scratch space.
std::string compare_with_scalar(const Path& path, const std::vector<Triangle>& triangles,
                                const PreparedMesh& prepared, const Vector3& p,
                                const Expected& expected, std::vector<Vector3>& points) {
    const std::string name = path.name;
    points.assign(triangles.size(), Vector3{});
    detail::closest_points(path, triangles, p, points);
    std::string difference = differing_points(name, triangles, p, points, expected);
    if (difference.empty()) {
        points.assign(triangles.size(), Vector3{});
        detail::closest_points(path, prepared, p, points);
        difference = differing_points(name + ", prepared", triangles, p, points, expected);
    }
    if (difference.empty()) {
        difference = differing_hit(name, triangles, p,
                                   detail::closest_point_on_mesh(path, triangles, p), expected);
    }
    if (difference.empty()) {
        difference = differing_hit(name + ", prepared", triangles, p,
                                   detail::closest_point_on_mesh(path, prepared, p), expected);
    }
    return difference;
}

// --- the paths ---------------------------------------------------------------------

BRINDLECOT_CHECK(vector_paths_are_compiled_and_chosen_by_the_cpu) {
    std::vector<std::string_view> names;
    for (const Path& path : detail::compiled_paths()) {
        names.emplace_back(path.name);
    }
    BC_ASSERT(!names.empty() && names.back() == "portable", "the portable path comes last");
#if defined(__x86_64__) && !defined(_WIN32) && (defined(__GNUC__) || defined(__clang__))
    BC_ASSERT(names.size() == 3 && names[0] == "avx512" && names[1] == "avx2",
              "x86-64 builds with GCC or Clang carry both vector paths");
#endif
#if defined(__GNUC__) || defined(__clang__)
    // Else the portable checks below would only compare the plain loop with itself.
    const detail::Kernels* portable = detail::compiled_paths().back().kernels;
    BC_ASSERT(portable != nullptr && portable->lanes == 8 && portable->narrower != nullptr &&
                  portable->narrower->lanes == 4 && portable->narrower->narrower == nullptr,
              "GCC and Clang builds carry the portable kernels: two steps of four lanes side "
              "by side, then one");
#endif
    // The choice is the first path, fastest first, that the CPU runs.
    BC_ASSERT(&detail::chosen_path() == runnable_paths().front());
}

// --- the same bits -----------------------------------------------------------------

// The floor triangle of the region tests, degenerate ones, a vertex with -0.0 and
// far-apart vertices where a + (b - a) is not b; repeated past a whole number of
// lanes so that both the whole steps and what follows them (a last step filled up with
// copies of the last triangle, or the scalar query) see each of them.
std::vector<Triangle> fixture_mesh() {
    const std::array<Triangle, 7> kinds{{
        {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}},
        {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}},
        {{0, 0, 0}, {1, 1, 1}, {3, 3, 3}},
        {{0, 0, 0}, {0, 0, 0}, {0, 3, 1}},
        {{1000.1f, 0.7f, -0.0f}, {0.3f, 0.1f, 0.5f}, {500.0f, 800.3f, 0.1f}},
        {{-0.0f, -0.0f, -0.0f}, {-2, -0.0f, 0}, {-0.0f, 0, -2}},
        {{0, 0, 0}, {1e-30f, 0, 0}, {0, 0, 1e30f}},
    }};
    std::vector<Triangle> mesh;
    for (std::size_t i = 0; i < 37; ++i) {
        mesh.push_back(kinds[(i * 3) % kinds.size()]);
    }
    return mesh;
}

constexpr std::array<Vector3, 16> fixture_points{{
    {0.5f, 0.5f, 5.0f},     // face
    {-5, -5, 0},            // a
    {10, 0, 0},             // b
    {1, -3, 0},             // ab
    {-1, 10, 0},            // c
    {-3, 1, 0},             // ac
    {2, 2, 0},              // bc
    {0, 0, 0},              // on a vertex
    {1, 0, 0},              // on an edge
    {-0.0f, -0.0f, -0.0f},  // -0.0
    {inf, 0, 0},
    {0, -inf, 1},
    {nan, 0, 0},
    {0.1f, 0.7f, -3.3f},
    {2000.0f, -10.0f, 0.0f},
    {1e30f, -1e30f, 3e38f},
}};

BRINDLECOT_CHECK(every_path_gives_the_scalar_bits_on_the_fixture) {
    const std::vector<Triangle> mesh = fixture_mesh();
    const PreparedMesh prepared(mesh);
    std::vector<Vector3> scratch;
    for (const Vector3& p : fixture_points) {
        const Expected expected(mesh, p);
        for (const Path* path : runnable_paths()) {
            const std::string difference =
                compare_with_scalar(*path, mesh, prepared, p, expected, scratch);
            BC_ASSERT(difference.empty(), difference);
        }
    }
}

// Random meshes and points, many of them: coordinates at every scale from subnormal to
// near the largest float, vertices that coincide or are nearly collinear, points near
// the triangles so that all seven regions answer, and now and then a NaN, an infinity
// or a -0.0.
class RandomMeshes {
public:
    Vector3 point() { return {coordinate(), coordinate(), coordinate()}; }

    std::vector<Triangle> mesh(std::size_t size) {
        scale_ = scales[next() % scales.size()];
        std::vector<Triangle> out(size);
        for (Triangle& t : out) {
            t.a = point();
            t.b = point();
            switch (next() % 8) {
                case 0:  // coincident vertices
                    t.c = (next() % 2 == 0) ? t.a : t.b;
                    break;
                case 1: {  // nearly collinear: c on the line through a and b, then nudged
                    const float s = uniform() * 2.0f;
                    t.c = {t.a.x + (t.b.x - t.a.x) * s, t.a.y + (t.b.y - t.a.y) * s,
                           t.a.z + (t.b.z - t.a.z) * s};
                    t.c.y = std::nextafter(t.c.y, inf);
                    break;
                }
                default:
                    t.c = point();
            }
        }
        return out;
    }

private:
    static constexpr std::array<float, 6> scales{1.0f, 1e-3f, 1e4f, 1e-38f, 1e-42f, 1e36f};

    std::uint32_t next() { return static_cast<std::uint32_t>(random_()); }
    float uniform() { return std::uniform_real_distribution<float>{-1.0f, 1.0f}(random_); }

    float coordinate() {
        switch (next() % 256) {
            case 0:
                return nan;
            case 1:
                return inf;
            case 2:
                return -inf;
            case 3:
                return -0.0f;
            case 4:
                return 0.0f;
            default:
                return uniform() * scale_;
        }
    }

    std::mt19937 random_{0x6D657368u};
    float scale_ = 1.0f;
};

// The first difference from the scalar query on a random mesh of `size` triangles and
// `queries` points, on every path this CPU runs; empty when there is none.
std::string difference_on_random_mesh(RandomMeshes& random, std::size_t size, int queries) {
    const std::vector<const Path*> paths = runnable_paths();
    const std::vector<Triangle> mesh = random.mesh(size);
    const PreparedMesh prepared(mesh);
    std::vector<Vector3> scratch;
    for (int query = 0; query < queries; ++query) {
        const Vector3 p = random.point();
        const Expected expected(mesh, p);
        for (const Path* path : paths) {
            std::string difference =
                compare_with_scalar(*path, mesh, prepared, p, expected, scratch);
            if (!difference.empty()) {
                return difference;
            }
        }
    }
    return {};
}

BRINDLECOT_CHECK(every_path_gives_the_scalar_bits_on_random_meshes) {
    RandomMeshes random;
    // Sizes around the lane counts; now and then one where the wide steps (two side by
    // side) are followed by narrower ones and a last step or the scalar query, on each
    // path, or one past a block of the column copy.
    constexpr std::array<std::size_t, 14> sizes{1, 3, 7, 8, 9, 15, 16, 17, 31, 33, 37, 39, 40, 64};
    constexpr std::array<std::size_t, 5> larger_sizes{73, 75, 145, 149, 300};
    for (std::size_t round = 0; round < 150000; ++round) {
        const std::size_t size = round % 97 == 0 ? larger_sizes[round / 97 % larger_sizes.size()]
                                                 : sizes[round % sizes.size()];
        const std::string difference = difference_on_random_mesh(random, size, 4);
        BC_ASSERT(difference.empty(), "round ", round, ": ", difference);
    }
}

// Every length up to past two of the widest steps, so that each kernel ends on a
// partial step of every size, and on both queries of every path each mesh sits alone
// in an allocation of its exact size: under AddressSanitizer a read past its last
// triangle stops the test.
BRINDLECOT_CHECK(every_path_gives_the_scalar_bits_at_every_length) {
    RandomMeshes random;
    for (std::size_t size = 1; size <= 2 * detail::max_lanes + 16; ++size) {
        const std::string difference = difference_on_random_mesh(random, size, 8);
        BC_ASSERT(difference.empty(), size, " triangles: ", difference);
    }
}

// --- the nearest triangle ------------------------------------------------------------

const Triangle near_floor{{0, 0, 0}, {2, 0, 0}, {0, 2, 0}};      // 1 below (0.5, 0.5, 1)
const Triangle far_floor{{0, 0, -5}, {2, 0, -5}, {0, 2, -5}};    // 6 below
const Triangle nan_triangle{{nan, 0, 0}, {2, 0, 0}, {0, 2, 0}};  // NaN distance

struct HitCase {
    std::string_view what;
    std::size_t size;
    // Every triangle is far_floor but these.
    std::vector<std::size_t> near;
    std::vector<std::size_t> nan;
    std::size_t expected;
};

const std::array<HitCase, 10> hit_cases{{
    {"one triangle", 1, {0}, {}, 0},
    {"tie between two steps side by side and the narrower steps after them",
     150,
     {140, 100, 52},
     {},
     52},
    {"tie in neighbouring lanes", 40, {20, 3}, {}, 3},
    {"tie in one lane, 8 and 16 apart", 40, {33, 17, 1}, {}, 1},
    {"tie in different blocks of the column copy", 600, {300, 100}, {}, 100},
    {"tie between a whole step and the triangles after it", 37, {36, 20}, {}, 20},
    {"the last triangle, repeated to fill the last step, is nearest", 37, {36}, {}, 36},
    {"a number beats the NaN before it", 40, {}, {0, 1, 2, 3}, 4},
    {"a NaN never beats a number", 40, {9}, {0, 1, 2, 3, 4, 5, 6, 7, 8}, 9},
    {"every distance NaN gives the first triangle", 40, {}, {}, 0},
}};

BRINDLECOT_CHECK(the_hit_is_the_first_of_the_nearest_and_never_nan) {
    const Vector3 p{0.5f, 0.5f, 1.0f};
    for (const HitCase& c : hit_cases) {
        std::vector<Triangle> mesh(c.size, far_floor);
        if (c.what.starts_with("every distance NaN")) {
            mesh.assign(c.size, nan_triangle);
        }
        for (const std::size_t i : c.near) {
            mesh[i] = near_floor;
        }
        for (const std::size_t i : c.nan) {
            mesh[i] = nan_triangle;
        }
        const PreparedMesh prepared(mesh);
        for (const Path* path : runnable_paths()) {
            for (const std::optional<MeshHit>& hit :
                 {detail::closest_point_on_mesh(*path, mesh, p),
                  detail::closest_point_on_mesh(*path, prepared, p)}) {
                BC_ASSERT(hit.has_value(), path->name, ", ", c.what, ": no hit");
                BC_ASSERT(hit->index == c.expected, path->name, ", ", c.what, ": triangle ",
                          hit->index);
                BC_ASSERT(same_bits_or_both_nan(hit->point, mesh[c.expected].closest_point(p)),
                          path->name, ", ", c.what, ": point ", debug_text(hit->point));
                BC_ASSERT(
                    same_bits_or_both_nan(hit->distance_squared, length_squared(hit->point - p)),
                    path->name, ", ", c.what);
            }
        }
    }
    BC_ASSERT(!closest_point_on_mesh(std::span<const Triangle>{}, p).has_value(),
              "an empty mesh has no hit");
    BC_ASSERT(!closest_point_on_mesh(PreparedMesh{}, p).has_value(),
              "an empty prepared mesh has no hit");
}

BRINDLECOT_CHECK(the_public_queries_answer_as_the_chosen_path) {
    const std::vector<Triangle> mesh = fixture_mesh();
    const Vector3 p{1.5f, -0.25f, 2.0f};
    const std::optional<MeshHit> hit = closest_point_on_mesh(mesh, p);
    BC_ASSERT(hit.has_value() && hit == scalar_loop(mesh, p));
    // Every length from none through the few triangles queried inline to the vector
    // paths, on the triangles and on their prepared form.
    for (std::size_t size = 0; size <= 2 * detail::max_lanes + 1 && size <= mesh.size(); ++size) {
        const std::vector<Triangle> prefix(mesh.begin(),
                                           mesh.begin() + static_cast<std::ptrdiff_t>(size));
        const Expected expected(prefix, p);
        for (const auto& [what, got] :
             {std::pair{"triangles", closest_point_on_mesh(prefix, p)},
              std::pair{"prepared", closest_point_on_mesh(PreparedMesh(prefix), p)}}) {
            const std::string difference = differing_hit(what, prefix, p, got, expected);
            BC_ASSERT(difference.empty(), difference);
        }
    }
    std::vector<Vector3> points(mesh.size());
    closest_points(mesh, p, points);
    for (std::size_t i = 0; i < mesh.size(); ++i) {
        BC_ASSERT(same_bits_or_both_nan(points[i], mesh[i].closest_point(p)), "triangle ", i);
    }
}

// Where the precondition is checked, a mismatch aborts instead
// (tests/math/closest_points_precondition.cpp).
BRINDLECOT_CHECK(closest_points_writes_only_the_common_length) {
    if constexpr (BRINDLECOT_DETAIL_CHECKS_PRECONDITIONS) {
        return;
    }
    const std::vector<Triangle> mesh = fixture_mesh();
    const Vector3 p{0.5f, 0.5f, 5.0f};
    const Vector3 untouched{-7, -7, -7};
    std::vector<Vector3> longer(mesh.size() + 5, untouched);
    closest_points(mesh, p, longer);
    for (std::size_t i = mesh.size(); i < longer.size(); ++i) {
        BC_ASSERT(same_bits_or_both_nan(longer[i], untouched), "wrote past the triangles at ", i);
    }
    std::vector<Vector3> shorter(11, untouched);
    closest_points(mesh, p, shorter);
    for (std::size_t i = 0; i < shorter.size(); ++i) {
        BC_ASSERT(same_bits_or_both_nan(shorter[i], mesh[i].closest_point(p)), "triangle ", i);
    }
}

// Its layout is the library's: one pointer, whatever the library keeps behind it.
static_assert(sizeof(PreparedMesh) == sizeof(void*));
static_assert(std::is_nothrow_move_constructible_v<PreparedMesh> &&
              std::is_nothrow_move_assignable_v<PreparedMesh> &&
              std::is_nothrow_default_constructible_v<PreparedMesh>);

BRINDLECOT_CHECK(a_prepared_mesh_keeps_its_triangles) {
    const std::vector<Triangle> mesh = fixture_mesh();
    const PreparedMesh prepared(mesh);
    BC_ASSERT_EQ(prepared.size(), mesh.size());
    BC_ASSERT(!prepared.empty());
    for (std::size_t i = 0; i < mesh.size(); ++i) {
        const Triangle t = prepared[i];
        BC_ASSERT(same_bits_or_both_nan(t.a, mesh[i].a) && same_bits_or_both_nan(t.b, mesh[i].b) &&
                      same_bits_or_both_nan(t.c, mesh[i].c),
                  "triangle ", i, " comes back as ", debug_text(t));
    }
    BC_ASSERT(PreparedMesh{}.empty() && PreparedMesh{}.size() == 0);
    BC_ASSERT(PreparedMesh(std::span<const Triangle>{}).empty());
}

// A copy is deep and equal; a move takes the triangles and leaves the source empty and
// usable.
BRINDLECOT_CHECK(a_prepared_mesh_copies_and_moves_as_a_value) {
    const std::vector<Triangle> mesh = fixture_mesh();
    PreparedMesh original(mesh);
    PreparedMesh copy = original;
    BC_ASSERT(copy == original);
    original = PreparedMesh(std::span<const Triangle>(mesh).first(1));
    BC_ASSERT_EQ(copy.size(), mesh.size(), "the copy is its own");
    BC_ASSERT(copy == PreparedMesh(mesh));

    PreparedMesh moved = std::move(copy);
    BC_ASSERT(moved == PreparedMesh(mesh));
    BC_ASSERT(copy.empty(), "moved from");  // NOLINT(bugprone-use-after-move)
    copy = moved;
    BC_ASSERT(copy == moved);
    copy = std::move(original);
    BC_ASSERT_EQ(copy.size(), std::size_t{1});
    const PreparedMesh& same = copy;
    copy = same;
    BC_ASSERT_EQ(copy.size(), std::size_t{1}, "assigned to itself");
    copy = PreparedMesh{};
    BC_ASSERT(copy.empty() && copy == PreparedMesh{});
}

// Past a few hundred triangles, what a prepared mesh holds (triangles, hierarchy, index
// maps, padding) stays within 80 bytes per triangle.
BRINDLECOT_CHECK(a_prepared_mesh_holds_at_most_80_bytes_per_triangle) {
    RandomMeshes random;
    for (const std::size_t size : {std::size_t{300}, std::size_t{4099}, std::size_t{60000}}) {
        const PreparedMesh prepared(random.mesh(size));
        const std::size_t bytes = detail::PreparedMeshAccess::storage(prepared)->bytes();
        BC_ASSERT(bytes <= 80 * size, size, " triangles hold ", bytes, " bytes");
    }
}

// == compares the triangles as Triangle does, in order, and nothing else.
BRINDLECOT_CHECK(prepared_meshes_compare_their_triangles) {
    const std::vector<Triangle> mesh = fixture_mesh();
    const PreparedMesh prepared(mesh);
    std::vector<Triangle> changed = mesh;
    changed.back().c.z = std::nextafter(changed.back().c.z, inf);
    BC_ASSERT(!(PreparedMesh(changed) == prepared), "the last triangle's last float");
    changed = mesh;
    std::swap(changed[0], changed[1]);
    BC_ASSERT(PreparedMesh(changed) != prepared, "the order");
    changed = mesh;
    changed.pop_back();
    BC_ASSERT(PreparedMesh(changed) != prepared, "one triangle fewer");
    changed.push_back(mesh.back());
    BC_ASSERT(PreparedMesh(changed) == prepared, "the same triangles again");
    BC_ASSERT(PreparedMesh{} != prepared);
    // Exactly as the triangles compare, so as they compare their floats.
    const Triangle with_nan{{nan, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}};
    const Triangle with_zero{{0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}};
    const Triangle with_negative_zero{{-0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}};
    for (const auto& [t, u] : {std::pair{with_nan, with_nan}, std::pair{with_zero, with_zero},
                               std::pair{with_zero, with_negative_zero}}) {
        BC_ASSERT_EQ(PreparedMesh(std::span(&t, 1)) == PreparedMesh(std::span(&u, 1)), t == u,
                     debug_text(t), " against ", debug_text(u));
    }
}

constexpr std::array checks{
    BRINDLECOT_CHECK_ROW("math::mesh::", vector_paths_are_compiled_and_chosen_by_the_cpu),
    BRINDLECOT_CHECK_ROW("math::mesh::", every_path_gives_the_scalar_bits_on_the_fixture),
    BRINDLECOT_CHECK_ROW("math::mesh::", every_path_gives_the_scalar_bits_on_random_meshes),
    BRINDLECOT_CHECK_ROW("math::mesh::", every_path_gives_the_scalar_bits_at_every_length),
    BRINDLECOT_CHECK_ROW("math::mesh::", the_hit_is_the_first_of_the_nearest_and_never_nan),
    BRINDLECOT_CHECK_ROW("math::mesh::", the_public_queries_answer_as_the_chosen_path),
    BRINDLECOT_CHECK_ROW("math::mesh::", closest_points_writes_only_the_common_length),
    BRINDLECOT_CHECK_ROW("math::mesh::", a_prepared_mesh_keeps_its_triangles),
    BRINDLECOT_CHECK_ROW("math::mesh::", a_prepared_mesh_copies_and_moves_as_a_value),
    BRINDLECOT_CHECK_ROW("math::mesh::", a_prepared_mesh_holds_at_most_80_bytes_per_triangle),
    BRINDLECOT_CHECK_ROW("math::mesh::", prepared_meshes_compare_their_triangles),
};

}  // namespace
}  // namespace brindlecot::math::mesh_tests

BRINDLECOT_TEST_PROGRAM(brindlecot::math::mesh_tests::checks);
