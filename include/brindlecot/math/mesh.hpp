// SPDX-License-Identifier: MIT
#pragma once
// Closest point on a whole mesh: many triangles against one point.
//
// Each answer is the one a plain loop over Triangle::closest_point gives, to the bit:
// the vector paths compute every region of several triangles at once with the same
// operations in the same order, and pick each lane's region in the order the scalar
// query tests them. The path (AVX-512, AVX2 or portable) is chosen once, when the
// program first asks, from the features of the CPU it runs on.

#include <brindlecot/detail/float_equality.hpp>
#include <brindlecot/detail/float_evaluation.hpp>

#include <brindlecot/math/triangle.hpp>
#include <brindlecot/math/vector.hpp>

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

namespace brindlecot::math {

/// The triangle of a mesh nearest to a point.
struct MeshHit {
    /// The nearest triangle; ties go to the lowest index.
    std::size_t index = 0;
    /// Its closest point, as Triangle::closest_point gives it.
    Vector3 point{};
    /// dx*dx + dy*dy + dz*dz with d = point - p: each product rounded, summed left to right.
    float distance_squared = 0.0f;

    /// Exact comparison of the three fields.
    friend constexpr bool operator==(const MeshHit& g, const MeshHit& h) noexcept {
        return g.index == h.index && g.point == h.point &&
               brindlecot::detail::equal_floats(g.distance_squared, h.distance_squared);
    }
};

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
[[nodiscard]] std::optional<MeshHit> closest_point_on_mesh(std::span<const Triangle> triangles,
                                                           const Vector3& p) noexcept;

/// The closest point of every triangle to p: out[i] = triangles[i].closest_point(p).
///
/// out.size() must equal triangles.size(); only the common prefix is written otherwise.
void closest_points(std::span<const Triangle> triangles, const Vector3& p,
                    std::span<Vector3> out) noexcept;

/// Triangles laid out for the mesh query, built once and queried many times.
///
/// Each of the nine coordinates of every triangle has a column of its own (a.x of every
/// triangle, then a.y, a.z, b.x, ... c.z), so that the vector paths load them directly
/// instead of rearranging the triangles on every query. The queries give the same
/// results as on the triangles it was built from.
class PreparedMesh {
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
    [[nodiscard]] Triangle operator[](std::size_t i) const noexcept;
    /// Column k (0-8): coordinate k % 3 (x, y, z) of vertex k / 3 (a, b, c) of every triangle.
    [[nodiscard]] std::span<const float> column(std::size_t k) const noexcept {
        return std::span<const float>(columns_).subspan(k * size_, size_);
    }

    /// The same triangles, compared exactly.
    friend bool operator==(const PreparedMesh&, const PreparedMesh&) = default;

private:
    std::vector<float> columns_;
    std::size_t size_ = 0;
};

/// closest_point_on_mesh on a prepared mesh.
[[nodiscard]] std::optional<MeshHit> closest_point_on_mesh(const PreparedMesh& mesh,
                                                           const Vector3& p) noexcept;
/// closest_points on a prepared mesh.
void closest_points(const PreparedMesh& mesh, const Vector3& p, std::span<Vector3> out) noexcept;

}  // namespace brindlecot::math
