// SPDX-License-Identifier: MIT
#pragma once
// Queries of a whole mesh: the closest point, the surface below a point and the first
// triangle a segment meets.
//
// Each answer is the one a plain loop over Triangle::closest_point gives, to the bit:
// the vector paths compute every region of several triangles at once with the same
// operations in the same order, and pick each lane's region in the order the scalar
// query tests them. The path (AVX-512, AVX2 or portable) is chosen once, when the
// program first asks, from the features of the CPU it runs on. A span of a few
// triangles takes the scalar query, inline (detail/mesh_few_triangles.hpp).
//
// The surface below and the first hit are the answers of a plain loop over the triangles
// too, compiled in the library. A PreparedMesh of more than 16 triangles answers all
// three through a hierarchy of boxes, with the same answers (docs/mesh-hierarchy.md).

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

/// The surface right below p: the triangle with the highest z_at_xy(p.x, p.y) that is at
/// most p.z, among those that contain (p.x, p.y) seen from above; none when there is
/// none.
///
/// Ties go to the lowest index. A wall (z_at_xy gives none) never answers, and a NaN
/// height never wins; a NaN coordinate of p finds nothing. A point on a triangle finds
/// it (z == p.z).
/// @code
/// if (std::optional<math::SurfaceHit> floor = math::surface_below(floors, feet)) {
///     feet.z = floor->z;
/// }
/// @endcode
[[nodiscard]] BRINDLECOT_API std::optional<SurfaceHit> surface_below(
    std::span<const Triangle> triangles, const Vector3& p) noexcept;

/// The first triangle that the segment from `from` to `to` meets: the smallest
/// Triangle::segment_hit over the triangles; none when it meets none.
///
/// Ties go to the lowest index. The point is from + (to - from) * t (SegmentHit). Both
/// faces, edges and vertices count, and a segment through an edge or a vertex that
/// triangles share, with the shared vertices equal to the bit, meets one of them.
/// @code
/// if (std::optional<math::SegmentHit> hit = math::first_hit(walls, eye, target)) {
///     blocked_at(hit->point);
/// }
/// @endcode
[[nodiscard]] BRINDLECOT_API std::optional<SegmentHit> first_hit(
    std::span<const Triangle> triangles, const Vector3& from, const Vector3& to) noexcept;

namespace detail {
// What a prepared mesh holds and how the library reaches it: defined in the library
// alone, so that its layout can change without touching PreparedMesh.
struct PreparedMeshStorage;
struct PreparedMeshAccess;
}  // namespace detail

/// Triangles laid out for the mesh queries, built once and queried many times, from any
/// number of threads at once.
///
/// Past 16 triangles the library builds a hierarchy of boxes over them (time N log N,
/// 55 to 67 bytes per triangle with the triangles), so that a query computes only
/// the triangles that may hold its answer; the queries give the same results, to the bit,
/// as on the triangles it was built from. A copy is a deep copy; a moved-from mesh is
/// empty.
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

/// surface_below on a prepared mesh.
[[nodiscard]] BRINDLECOT_API std::optional<SurfaceHit> surface_below(const PreparedMesh& mesh,
                                                                     const Vector3& p) noexcept;

/// first_hit on a prepared mesh.
[[nodiscard]] BRINDLECOT_API std::optional<SegmentHit> first_hit(const PreparedMesh& mesh,
                                                                 const Vector3& from,
                                                                 const Vector3& to) noexcept;

}  // namespace brindlecot::math
