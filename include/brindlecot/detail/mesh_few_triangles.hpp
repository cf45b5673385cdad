// SPDX-License-Identifier: MIT
#pragma once
// The mesh query on a few triangles, inline: there a vector step, even a call, costs more
// than the scalar queries themselves, and objects near a wall or two are the commonest
// query. Larger meshes go to the library's vector paths (src/math/mesh.cpp), and so does
// every mesh when the including code's float semantics differ from the library's. A
// PreparedMesh's layout is the library's alone: the library hands its triangles out
// (few_triangles_of) only when there are few.

#include <brindlecot/detail/float_evaluation.hpp>
#include <brindlecot/export.hpp>

#include <brindlecot/math/mesh_hit.hpp>
#include <brindlecot/math/triangle.hpp>
#include <brindlecot/math/vector.hpp>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

// The few-triangle query is inlined whatever the compiler's heuristics: it costs little
// more than the call it saves.
#if defined(__GNUC__) || defined(__clang__)
#define BRINDLECOT_DETAIL_MESH_ALWAYS_INLINE [[gnu::always_inline]] inline
#else
#define BRINDLECOT_DETAIL_MESH_ALWAYS_INLINE inline
#endif

namespace brindlecot::math {
class PreparedMesh;
}  // namespace brindlecot::math

namespace brindlecot::math::detail {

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

// Triangle i of `mesh` as a hit for p.
template <class Mesh>
[[nodiscard]] BRINDLECOT_DETAIL_MESH_ALWAYS_INLINE MeshHit hit_of(const Mesh& mesh, std::size_t i,
                                                                  const Vector3& p) noexcept {
    const Vector3 point = mesh[i].closest_point(p);
    return {i, point, length_squared(point - p)};
}

// The nearest of the first `count` triangles of `mesh` (at least one) by the scalar
// query: a later triangle wins only when it beats the best so far, so ties go to the
// first, and so does a mesh of NaN distances only.
template <class Mesh>
[[nodiscard]] BRINDLECOT_DETAIL_MESH_ALWAYS_INLINE MeshHit
nearest_by_scalar(const Mesh& mesh, std::size_t count, const Vector3& p) noexcept {
    MeshHit best = hit_of(mesh, 0, p);
    bool best_is_nan = distance_is_nan(best.distance_squared);
    for (std::size_t i = 1; i < count; ++i) {
        const Vector3 point = mesh[i].closest_point(p);
        const float distance = length_squared(point - p);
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
[[nodiscard]] BRINDLECOT_DETAIL_MESH_ALWAYS_INLINE std::optional<MeshHit> nearest_inline_if_few(
    const Mesh& mesh, const Vector3& p, Larger larger) noexcept {
    if (mesh.size() == 1) {
        return hit_of(mesh, 0, p);
    }
    if (mesh.size() - 2 < few_triangles - 1) {
        return nearest_by_scalar(mesh, mesh.size(), p);
    }
    return larger();
}

// The library's vector paths, for meshes of more than a few triangles (or none).
[[nodiscard]] BRINDLECOT_API std::optional<MeshHit> closest_point_on_larger_mesh(
    std::span<const Triangle> triangles, const Vector3& p) noexcept;
[[nodiscard]] BRINDLECOT_API std::optional<MeshHit> closest_point_on_larger_mesh(
    const PreparedMesh& mesh, const Vector3& p) noexcept;

// The triangles of a prepared mesh as given, when it has so few that the query runs
// inline; otherwise none (an empty span), and the query goes to the library.
[[nodiscard]] BRINDLECOT_API std::span<const Triangle> few_triangles_of(
    const PreparedMesh& mesh) noexcept;

// The whole query, compiled with the library's flags: for callers whose float semantics
// differ (float_evaluation.hpp).
[[nodiscard]] BRINDLECOT_API std::optional<MeshHit> compiled_closest_point_on_mesh(
    std::span<const Triangle> triangles, const Vector3& p) noexcept;
[[nodiscard]] BRINDLECOT_API std::optional<MeshHit> compiled_closest_point_on_mesh(
    const PreparedMesh& mesh, const Vector3& p) noexcept;
}  // namespace brindlecot::math::detail
