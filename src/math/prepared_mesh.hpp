// SPDX-License-Identifier: MIT
#pragma once
// What a PreparedMesh holds: its triangles as nine columns of floats, which the vector
// paths load directly instead of rearranging the triangles on every query. Only the
// library sees this layout, so it can change without changing PreparedMesh.

#include "math/mesh_paths.hpp"

#include <brindlecot/math/mesh.hpp>

#include <cstddef>
#include <span>
#include <vector>

namespace brindlecot::math::detail {

struct PreparedMeshStorage {
    // Each column is padded to a whole number of the widest vector step with copies of
    // the last triangle, so that the last step reads whole columns.
    static constexpr std::size_t column_multiple = 32;
    static_assert(column_multiple % detail::max_lanes == 0);

    // At least one triangle.
    explicit PreparedMeshStorage(std::span<const Triangle> triangles);

    [[nodiscard]] std::size_t size() const noexcept { return size_; }
    // The triangles as given when there are few_triangles or fewer, else none.
    [[nodiscard]] std::span<const Triangle> few() const noexcept { return few_; }
    // Triangle i as it was given.
    [[nodiscard]] Triangle operator[](std::size_t i) const noexcept {
        const std::size_t s = stride_;
        const float* c = columns_.data() + i;
        return {
            {c[0], c[s], c[2 * s]}, {c[3 * s], c[4 * s], c[5 * s]}, {c[6 * s], c[7 * s], c[8 * s]}};
    }
    // The columns, from triangle `first` on, for the kernels.
    [[nodiscard]] detail::Columns columns(std::size_t first) const noexcept {
        return {columns_.data() + first, stride_};
    }

private:
    std::size_t size_;
    std::size_t stride_;  // the length of each column, padding included
    // Column k (0-8) holds coordinate k % 3 (x, y, z) of vertex k / 3 (a, b, c) of every
    // triangle.
    std::vector<float> columns_;
    // A small mesh's triangles once more, as given, for the inline query.
    std::vector<Triangle> few_;
};

// The storage of a mesh, null when it is empty.
struct PreparedMeshAccess {
    [[nodiscard]] static const PreparedMeshStorage* storage(const PreparedMesh& mesh) noexcept {
        return mesh.storage_.get();
    }
};

}  // namespace brindlecot::math::detail
