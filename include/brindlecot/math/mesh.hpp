// SPDX-License-Identifier: MIT
#pragma once
// Closest point on a whole mesh: many triangles against one point.
//
// Each answer is the one a plain loop over Triangle::closest_point gives, to the bit:
// the vector paths compute every region of several triangles at once with the same
// operations in the same order, and pick each lane's region in the order the scalar
// query tests them. The path (AVX-512, AVX2 or portable) is chosen once, when the
// program first asks, from the features of the CPU it runs on. A mesh of a few
// triangles takes the scalar query, inline (detail/mesh_few_triangles.hpp).

#include <brindlecot/detail/float_evaluation.hpp>
#include <brindlecot/detail/mesh_few_triangles.hpp>
#include <brindlecot/export.hpp>

#include <brindlecot/math/mesh_hit.hpp>
#include <brindlecot/math/triangle.hpp>
#include <brindlecot/math/vector.hpp>

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

namespace brindlecot::math {

/// The nearest triangle to p and its closest point; none for an empty mesh.
///
/// A NaN distance never wins over a number; when every distance is NaN the hit is
/// triangle 0.
/// @code
/// std::vector<math::Triangle> walls = ...;
/// if (std::optional<math::MeshHit> hit = math::closest_point_on_mesh(walls, p)) {
///     push_out(hit->point, hit->distance_squared);
/// }
/// @endcode
BRINDLECOT_DETAIL_FLOAT_ABI
[[nodiscard]] BRINDLECOT_DETAIL_MESH_ALWAYS_INLINE std::optional<MeshHit> closest_point_on_mesh(
    std::span<const Triangle> triangles, const Vector3& p) noexcept {
#if BRINDLECOT_DETAIL_CALLER_FLOAT_FLAGS
    return detail::compiled::closest_point_on_mesh(triangles, p);
#else
    return detail::nearest_inline_if_few(
        triangles, p, [&] { return detail::closest_point_on_larger_mesh(triangles, p); });
#endif
}

/// The closest point of every triangle to p: out[i] = triangles[i].closest_point(p).
///
/// out.size() must equal triangles.size(): builds that check preconditions (without
/// NDEBUG, or with _GLIBCXX_ASSERTIONS) abort with a message otherwise, and other builds
/// write the common prefix only.
BRINDLECOT_API void closest_points(std::span<const Triangle> triangles, const Vector3& p,
                                   std::span<Vector3> out) noexcept;

/// Triangles laid out for the mesh query, built once and queried many times.
///
/// Each of the nine coordinates of every triangle has a column of its own (a.x of every
/// triangle, then a.y, a.z, b.x, ... c.z), so that the vector paths load them directly
/// instead of rearranging the triangles on every query. The queries give the same
/// results as on the triangles it was built from.
class BRINDLECOT_API PreparedMesh {
public:
    /// An empty mesh.
    PreparedMesh() = default;
    /// The triangles, copied into columns.
    explicit PreparedMesh(std::span<const Triangle> triangles);

    /// The number of triangles.
    [[nodiscard]] std::size_t size() const noexcept { return size_; }
    /// Whether it has no triangles.
    [[nodiscard]] bool empty() const noexcept { return size_ == 0; }
    /// Triangle i as it was given.
    [[nodiscard]] Triangle operator[](std::size_t i) const noexcept {
        const std::size_t s = stride();
        const float* c = columns_.data() + i;
        return {
            {c[0], c[s], c[2 * s]}, {c[3 * s], c[4 * s], c[5 * s]}, {c[6 * s], c[7 * s], c[8 * s]}};
    }
    /// Column k (0-8): coordinate k % 3 (x, y, z) of vertex k / 3 (a, b, c) of every triangle.
    [[nodiscard]] std::span<const float> column(std::size_t k) const noexcept {
        return std::span<const float>(columns_).subspan(k * stride(), size_);
    }

    /// The same triangles, compared exactly.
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

/// closest_point_on_mesh on a prepared mesh.
BRINDLECOT_DETAIL_FLOAT_ABI
[[nodiscard]] BRINDLECOT_DETAIL_MESH_ALWAYS_INLINE std::optional<MeshHit> closest_point_on_mesh(
    const PreparedMesh& mesh, const Vector3& p) noexcept {
#if BRINDLECOT_DETAIL_CALLER_FLOAT_FLAGS
    return detail::compiled::closest_point_on_mesh(mesh, p);
#else
    return detail::nearest_inline_if_few(
        mesh, p, [&] { return detail::closest_point_on_larger_mesh(mesh, p); });
#endif
}

/// closest_points on a prepared mesh.
BRINDLECOT_API void closest_points(const PreparedMesh& mesh, const Vector3& p,
                                   std::span<Vector3> out) noexcept;

}  // namespace brindlecot::math
