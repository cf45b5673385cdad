// SPDX-License-Identifier: MIT
#pragma once
// Closest point on a whole mesh: many triangles against one point.
//
// Each answer is the one a plain loop over Triangle::closest_point gives, to the bit:
// the vector paths compute every region of several triangles at once with the same
// operations in the same order, and pick each lane's region in the order the scalar
// query tests them. The path (AVX-512, AVX2 or portable) is chosen once, when the
// program first asks, from the features of the CPU it runs on. A mesh of a few
// triangles takes the scalar query, inline: there a vector step, even a call, costs
// more than the query itself.

#include <brindlecot/float_evaluation.hpp>

#include <brindlecot/math.hpp>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace brindlecot::math {

// The triangle of a mesh nearest to a point.
struct MeshHit {
    // The nearest triangle; ties go to the lowest index.
    std::size_t index = 0;
    // Its closest point, as Triangle::closest_point gives it.
    Vector3 point{};
    // dx*dx + dy*dy + dz*dz with d = point - p: each product rounded, summed left to right.
    float distance_squared = 0.0f;

    friend constexpr bool operator==(const MeshHit&, const MeshHit&) = default;
};

// The squared distance as MeshHit reports it.
[[nodiscard]] inline float distance_squared(const Vector3& point, const Vector3& p) noexcept {
    const float dx = point.x - p.x;
    const float dy = point.y - p.y;
    const float dz = point.z - p.z;
    return rounded_product(dx, dx) + rounded_product(dy, dy) + rounded_product(dz, dz);
}

namespace detail {

// Up to this many triangles the query runs inline, by the scalar query: a vector step
// has a longer chain of dependent operations than that many scalar queries whose
// branches are learned, as they are while an object moves near a wall or two.
inline constexpr std::size_t few_triangles = 4;

// Whether a distance is NaN, from its bits, so that no flags of the including code
// (finite math only, say) decide it.
[[nodiscard]] inline bool distance_is_nan(float distance) noexcept {
    return (std::bit_cast<std::uint32_t>(distance) & 0x7FFFFFFFu) > 0x7F800000u;
}

// Whether a distance beats the best so far: smaller, or a number where the best is NaN.
// (A NaN is never smaller than anything; `best_is_nan` is kept aside so that the
// common case costs one comparison.)
[[nodiscard]] inline bool beats(float distance, float best, bool best_is_nan) noexcept {
    return distance < best || (best_is_nan && !distance_is_nan(distance));
}

// The few-triangle query is inlined whatever the compiler's heuristics: it costs little
// more than the call it saves.
#if defined(__GNUC__) || defined(__clang__)
#define BRINDLECOT_MESH_ALWAYS_INLINE [[gnu::always_inline]] inline
#else
#define BRINDLECOT_MESH_ALWAYS_INLINE inline
#endif

// Triangle i of `mesh` as a hit for p.
template <class Mesh>
[[nodiscard]] BRINDLECOT_MESH_ALWAYS_INLINE MeshHit hit_of(const Mesh& mesh, std::size_t i,
                                                           const Vector3& p) noexcept {
    const Vector3 point = mesh[i].closest_point(p);
    return {i, point, distance_squared(point, p)};
}

// The nearest of the first `count` triangles of `mesh` (at least one) by the scalar
// query: a later triangle wins only when it beats the best so far, so ties go to the
// first, and so does a mesh of NaN distances only.
template <class Mesh>
[[nodiscard]] BRINDLECOT_MESH_ALWAYS_INLINE MeshHit nearest_by_scalar(const Mesh& mesh,
                                                                      std::size_t count,
                                                                      const Vector3& p) noexcept {
    MeshHit best = hit_of(mesh, 0, p);
    bool best_is_nan = distance_is_nan(best.distance_squared);
    for (std::size_t i = 1; i < count; ++i) {
        const Vector3 point = mesh[i].closest_point(p);
        const float distance = distance_squared(point, p);
        if (beats(distance, best.distance_squared, best_is_nan)) {
            best = {i, point, distance};
            best_is_nan = false;  // only a number beats
        }
    }
    return best;
}

// The query inline on a mesh of one to few_triangles triangles, `larger()` on any other.
// A single triangle, the commonest case, has nothing to compare.
template <class Mesh, class Larger>
[[nodiscard]] BRINDLECOT_MESH_ALWAYS_INLINE std::optional<MeshHit> nearest_inline_if_few(
    const Mesh& mesh, const Vector3& p, Larger larger) noexcept {
    if (mesh.size() == 1) {
        return hit_of(mesh, 0, p);
    }
    if (mesh.size() - 2 < few_triangles - 1) {
        return nearest_by_scalar(mesh, mesh.size(), p);
    }
    return larger();
}

[[nodiscard]] std::optional<MeshHit> closest_point_on_larger_mesh(
    std::span<const Triangle> triangles, const Vector3& p) noexcept;

}  // namespace detail

// The nearest triangle to p and its closest point; none for an empty mesh. A NaN
// distance never wins over a number; when every distance is NaN the hit is triangle 0.
[[nodiscard]] BRINDLECOT_MESH_ALWAYS_INLINE std::optional<MeshHit> closest_point_on_mesh(
    std::span<const Triangle> triangles, const Vector3& p) noexcept {
    return detail::nearest_inline_if_few(
        triangles, p, [&] { return detail::closest_point_on_larger_mesh(triangles, p); });
}

// The closest point of every triangle to p: out[i] = triangles[i].closest_point(p).
// out.size() must equal triangles.size(); only the common prefix is written otherwise.
void closest_points(std::span<const Triangle> triangles, const Vector3& p,
                    std::span<Vector3> out) noexcept;

// Triangles laid out for the mesh query, built once and queried many times: each of
// the nine coordinates of every triangle in a column of its own (a.x of every triangle,
// then a.y, a.z, b.x, ... c.z), so that the vector paths load them directly instead of
// rearranging the triangles on every query. The queries give the same results as on
// the triangles it was built from.
class PreparedMesh {
public:
    PreparedMesh() = default;
    explicit PreparedMesh(std::span<const Triangle> triangles);

    [[nodiscard]] std::size_t size() const noexcept { return size_; }
    [[nodiscard]] bool empty() const noexcept { return size_ == 0; }
    // Triangle i as it was given.
    [[nodiscard]] Triangle operator[](std::size_t i) const noexcept {
        const std::size_t s = stride();
        const float* c = columns_.data() + i;
        return {
            {c[0], c[s], c[2 * s]}, {c[3 * s], c[4 * s], c[5 * s]}, {c[6 * s], c[7 * s], c[8 * s]}};
    }
    // Column k (0-8): coordinate k % 3 (x, y, z) of vertex k / 3 (a, b, c) of every triangle.
    [[nodiscard]] std::span<const float> column(std::size_t k) const noexcept {
        return std::span<const float>(columns_).subspan(k * stride(), size_);
    }

    friend bool operator==(const PreparedMesh&, const PreparedMesh&) = default;

private:
    // Each column is padded to a whole number of the widest vector step with copies of
    // the last triangle, so that the last step reads whole columns.
    static constexpr std::size_t column_multiple = 32;
    [[nodiscard]] std::size_t stride() const noexcept {
        return (size_ + column_multiple - 1) / column_multiple * column_multiple;
    }

    std::vector<float> columns_;
    std::size_t size_ = 0;
};

namespace detail {
[[nodiscard]] std::optional<MeshHit> closest_point_on_larger_mesh(const PreparedMesh& mesh,
                                                                  const Vector3& p) noexcept;
}  // namespace detail

[[nodiscard]] BRINDLECOT_MESH_ALWAYS_INLINE std::optional<MeshHit> closest_point_on_mesh(
    const PreparedMesh& mesh, const Vector3& p) noexcept {
    return detail::nearest_inline_if_few(
        mesh, p, [&] { return detail::closest_point_on_larger_mesh(mesh, p); });
}
void closest_points(const PreparedMesh& mesh, const Vector3& p, std::span<Vector3> out) noexcept;

}  // namespace brindlecot::math
