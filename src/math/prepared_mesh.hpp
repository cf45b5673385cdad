// SPDX-License-Identifier: MIT
#pragma once
// What a PreparedMesh holds: its triangles as nine columns of floats, which the vector
// paths load directly instead of rearranging the triangles on every query, and, past
// few_direct triangles, a hierarchy of boxes over them (hierarchy.hpp), the columns then
// in the hierarchy's leaf order. Only the library sees this layout, so it can change
// without changing PreparedMesh.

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
    // Each column is padded to a whole number of the widest vector step with copies of
    // the last triangle, so that the last step reads whole columns.
    static constexpr std::size_t column_multiple = 32;
    static_assert(column_multiple % detail::max_lanes == 0);

    // Up to this many triangles a mesh has no hierarchy: every query computes them all,
    // in order, as a plain loop does.
    static constexpr std::size_t few_direct = 16;

    // At least one triangle.
    explicit PreparedMeshStorage(std::span<const Triangle> triangles);

    [[nodiscard]] std::size_t size() const noexcept { return size_; }
    // The triangles as given when there are few_triangles or fewer, else none.
    [[nodiscard]] std::span<const Triangle> few() const noexcept { return few_; }
    // Whether the mesh has a hierarchy; without one, the columns keep the order as given.
    [[nodiscard]] bool has_hierarchy() const noexcept { return !nodes_.empty(); }
    // The triangle at `position` of the columns.
    [[nodiscard]] Triangle at(std::size_t position) const noexcept {
        const std::size_t s = stride_;
        const float* c = columns_.data() + position;
        return {
            {c[0], c[s], c[2 * s]}, {c[3 * s], c[4 * s], c[5 * s]}, {c[6 * s], c[7 * s], c[8 * s]}};
    }
    // The index as given of the triangle at `position`.
    [[nodiscard]] std::size_t index_at(std::size_t position) const noexcept {
        return has_hierarchy() ? order_[position] : position;
    }
    // Triangle i as it was given.
    [[nodiscard]] Triangle operator[](std::size_t i) const noexcept {
        return at(has_hierarchy() ? position_[i] : i);
    }
    // The columns, from position `first` on, for the kernels.
    [[nodiscard]] detail::Columns columns(std::size_t first) const noexcept {
        return {columns_.data() + first, stride_};
    }
    [[nodiscard]] std::span<const Node> nodes() const noexcept { return nodes_; }
    // Positions [tree_size(), size()) hold the triangles outside the tree.
    [[nodiscard]] std::size_t tree_size() const noexcept { return tree_size_; }
    // The bytes the storage holds.
    [[nodiscard]] std::size_t bytes() const noexcept;

private:
    PreparedMeshStorage(std::span<const Triangle> triangles, Hierarchy hierarchy);

    std::size_t size_;
    std::size_t stride_;  // the length of each column, padding included
    // Column k (0-8) holds coordinate k % 3 (x, y, z) of vertex k / 3 (a, b, c) of every
    // triangle.
    std::vector<float> columns_;
    // A small mesh's triangles once more, as given, for the inline query.
    std::vector<Triangle> few_;
    // With a hierarchy: its nodes, the index as given at each position and the position
    // of each index as given; none without.
    std::vector<Node> nodes_;
    std::vector<std::uint32_t> order_;
    std::vector<std::uint32_t> position_;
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
