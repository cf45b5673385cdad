// SPDX-License-Identifier: MIT
#pragma once
// Closest point on a whole mesh: many triangles against one point.
//
// Each answer is the one a plain loop over Triangle::closest_point gives, to the bit:
// the vector paths compute every region of several triangles at once with the same
// operations in the same order, and pick each lane's region in the order the scalar
// query tests them. The path (AVX-512, AVX2 or portable) is chosen once, when the
// program first asks, from the features of the CPU it runs on. A span of a few
// triangles takes the scalar query, inline (detail/mesh_few_triangles.hpp).

#include <brindlecot/detail/float_evaluation.hpp>
#include <brindlecot/detail/mesh_few_triangles.hpp>
#include <brindlecot/export.hpp>

#include <brindlecot/math/mesh_hit.hpp>
#include <brindlecot/math/triangle.hpp>
#include <brindlecot/math/vector.hpp>

#include <cstddef>
#include <memory>
#include <optional>
#include <span>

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
    return detail::compiled_closest_point_on_mesh(triangles, p);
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

namespace detail {
// What a prepared mesh holds and how the library reaches it: defined in the library
// alone, so that its layout can change without touching PreparedMesh.
struct PreparedMeshStorage;
struct PreparedMeshAccess;
}  // namespace detail

/// Triangles laid out for the mesh query, built once and queried many times.
///
/// The library keeps them in the layout its vector paths load fastest; the queries give
/// the same results as on the triangles it was built from. A copy is a deep copy; a
/// moved-from mesh is empty.
class BRINDLECOT_API PreparedMesh {
public:
    /// An empty mesh.
    PreparedMesh() noexcept;
    /// The triangles, copied into the query's layout.
    explicit PreparedMesh(std::span<const Triangle> triangles);
    /// A copy of the same triangles.
    PreparedMesh(const PreparedMesh& other);
    /// Takes the triangles of `other`, which is left empty.
    PreparedMesh(PreparedMesh&& other) noexcept;
    /// Copies the triangles of `other`.
    PreparedMesh& operator=(const PreparedMesh& other);
    /// Takes the triangles of `other`, which is left empty.
    PreparedMesh& operator=(PreparedMesh&& other) noexcept;
    /// Frees the triangles.
    ~PreparedMesh();

    /// The number of triangles.
    [[nodiscard]] std::size_t size() const noexcept;
    /// Whether it has no triangles.
    [[nodiscard]] bool empty() const noexcept;
    /// Triangle i as it was given; i must be below size().
    [[nodiscard]] Triangle operator[](std::size_t i) const noexcept;

private:
    friend struct detail::PreparedMeshAccess;
    std::unique_ptr<detail::PreparedMeshStorage> storage_;  // null when empty
};

/// The same triangles in the same order, compared as Triangle compares them.
[[nodiscard]] BRINDLECOT_API bool operator==(const PreparedMesh& m, const PreparedMesh& n) noexcept;

/// closest_point_on_mesh on a prepared mesh.
BRINDLECOT_DETAIL_FLOAT_ABI
[[nodiscard]] BRINDLECOT_DETAIL_MESH_ALWAYS_INLINE std::optional<MeshHit> closest_point_on_mesh(
    const PreparedMesh& mesh, const Vector3& p) noexcept {
#if BRINDLECOT_DETAIL_CALLER_FLOAT_FLAGS
    return detail::compiled_closest_point_on_mesh(mesh, p);
#else
    const std::span<const Triangle> few = detail::few_triangles_of(mesh);
    if (few.empty()) {
        return detail::closest_point_on_larger_mesh(mesh, p);
    }
    return detail::nearest_inline_if_few(
        few, p, [&] { return detail::closest_point_on_larger_mesh(mesh, p); });
#endif
}

/// closest_points on a prepared mesh.
BRINDLECOT_API void closest_points(const PreparedMesh& mesh, const Vector3& p,
                                   std::span<Vector3> out) noexcept;

}  // namespace brindlecot::math
