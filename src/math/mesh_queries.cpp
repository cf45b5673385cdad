// SPDX-License-Identifier: MIT
// The surface below a point and the first triangle a segment meets, by a loop over every
// triangle in index order: a later triangle wins only when it is strictly better, so ties
// go to the lowest index. A prepared mesh with a hierarchy searches it instead
// (hierarchy_queries.cpp), for the same answers.

#include "math/prepared_mesh.hpp"

#include <brindlecot/math/mesh.hpp>

#include <cstddef>
#include <optional>

namespace brindlecot::math {
namespace {

// Mesh: a span of triangles or a PreparedMesh, both with size() and operator[].
template <class Mesh>
std::optional<SurfaceHit> highest_below(const Mesh& mesh, const Vector3& p) noexcept {
    std::optional<SurfaceHit> best;
    for (std::size_t i = 0; i < mesh.size(); ++i) {
        const Triangle t = mesh[i];
        if (!t.contains_xy(p.x, p.y)) {
            continue;
        }
        const std::optional<float> z = t.z_at_xy(p.x, p.y);
        // Written so that a NaN height fails both comparisons.
        if (z && *z <= p.z && (!best || *z > best->z)) {
            best = SurfaceHit{i, *z};
        }
    }
    return best;
}

template <class Mesh>
std::optional<SegmentHit> first_along(const Mesh& mesh, const Vector3& from,
                                      const Vector3& to) noexcept {
    std::optional<SegmentHit> best;
    for (std::size_t i = 0; i < mesh.size(); ++i) {
        const std::optional<float> t = mesh[i].segment_hit(from, to);
        if (t && (!best || *t < best->t)) {
            best = SegmentHit{i, *t, {}};
        }
    }
    if (best) {
        best->point = from + (to - from) * best->t;
    }
    return best;
}

}  // namespace

std::optional<SurfaceHit> surface_below(std::span<const Triangle> triangles,
                                        const Vector3& p) noexcept {
    return highest_below(triangles, p);
}

std::optional<SurfaceHit> surface_below(const PreparedMesh& mesh, const Vector3& p) noexcept {
    const auto* storage = detail::PreparedMeshAccess::storage(mesh);
    if (storage != nullptr && storage->has_hierarchy()) {
        return detail::surface_below_in_hierarchy(*storage, p);
    }
    return highest_below(mesh, p);
}

std::optional<SegmentHit> first_hit(std::span<const Triangle> triangles, const Vector3& from,
                                    const Vector3& to) noexcept {
    return first_along(triangles, from, to);
}

std::optional<SegmentHit> first_hit(const PreparedMesh& mesh, const Vector3& from,
                                    const Vector3& to) noexcept {
    const auto* storage = detail::PreparedMeshAccess::storage(mesh);
    if (storage != nullptr && storage->has_hierarchy()) {
        return detail::first_hit_in_hierarchy(*storage, from, to);
    }
    return first_along(mesh, from, to);
}

}  // namespace brindlecot::math
