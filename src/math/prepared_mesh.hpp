// SPDX-License-Identifier: MIT
#pragma once
// What a PreparedMesh holds: its triangles and, past few_direct triangles, a hierarchy of
// boxes over them (hierarchy.hpp), the triangles then in the hierarchy's leaf order so
// that a leaf's triangles lie side by side in memory. Only the library sees this layout,
// so it can change without changing PreparedMesh.

#include "math/hierarchy.hpp"
#include "math/mesh_paths.hpp"

#include <brindlecot/math/mesh.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace brindlecot::math::detail {

struct PreparedMeshStorage {
    // Up to this many triangles a mesh has no hierarchy: every query computes them all,
    // in order, as a plain loop does.
    static constexpr std::size_t few_direct = 16;

    // At least one triangle.
    explicit PreparedMeshStorage(std::span<const Triangle> triangles);

    [[nodiscard]] std::size_t size() const noexcept { return triangles_.size(); }
    // The triangles as given when there are few_triangles or fewer, else none.
    [[nodiscard]] std::span<const Triangle> few() const noexcept {
        return size() <= few_triangles ? triangles() : std::span<const Triangle>{};
    }
    // Whether the mesh has a hierarchy; without one, the triangles keep the order as given.
    [[nodiscard]] bool has_hierarchy() const noexcept { return !nodes_.empty(); }
    // The triangles by position: in leaf order with a hierarchy, else as given.
    [[nodiscard]] std::span<const Triangle> triangles() const noexcept { return triangles_; }
    [[nodiscard]] const Triangle& at(std::size_t position) const noexcept {
        return triangles_[position];
    }
    // The nine floats of each triangle from `position` on, for the kernels.
    [[nodiscard]] const float* floats(std::size_t position) const noexcept {
        static_assert(sizeof(Triangle) == 9 * sizeof(float));
        return &triangles_[position].a.x;
    }
    // The index as given of the triangle at `position`.
    [[nodiscard]] std::size_t index_at(std::size_t position) const noexcept {
        return has_hierarchy() ? order_[position] : position;
    }
    // Triangle i as it was given.
    [[nodiscard]] const Triangle& operator[](std::size_t i) const noexcept {
        return triangles_[has_hierarchy() ? position_[i] : i];
    }
    [[nodiscard]] std::span<const Node> nodes() const noexcept { return nodes_; }
    // Positions [tree_size(), size()) hold the triangles outside the tree.
    [[nodiscard]] std::size_t tree_size() const noexcept { return tree_size_; }
    // The positions of the tree's triangles that every surface query computes.
    [[nodiscard]] std::span<const std::uint32_t> unbounded_below() const noexcept {
        return unbounded_below_;
    }
    // The bytes the storage holds.
    [[nodiscard]] std::size_t bytes() const noexcept;

private:
    PreparedMeshStorage(std::span<const Triangle> triangles, Hierarchy hierarchy);

    std::vector<Triangle> triangles_;
    // With a hierarchy: its nodes, the index as given at each position and the position
    // of each index as given; none without.
    std::vector<Node> nodes_;
    std::vector<std::uint32_t> order_;
    std::vector<std::uint32_t> position_;
    std::vector<std::uint32_t> unbounded_below_;
    std::size_t tree_size_;
};

// The queries through the hierarchy of a mesh that has one: the closest point by the
// kernels given (none: the scalar query), the surface below and the first hit.
[[nodiscard]] std::optional<MeshHit> closest_in_hierarchy(const PreparedMeshStorage& mesh,
                                                          const Kernels* kernels,
                                                          const Vector3& p) noexcept;
[[nodiscard]] std::optional<SurfaceHit> surface_below_in_hierarchy(const PreparedMeshStorage& mesh,
                                                                   const Vector3& p) noexcept;
[[nodiscard]] std::optional<SegmentHit> first_hit_in_hierarchy(const PreparedMeshStorage& mesh,
                                                               const Vector3& from,
                                                               const Vector3& to) noexcept;

// The storage of a mesh, null when it is empty.
struct PreparedMeshAccess {
    [[nodiscard]] static const PreparedMeshStorage* storage(const PreparedMesh& mesh) noexcept {
        return mesh.storage_.get();
    }
};

}  // namespace brindlecot::math::detail
