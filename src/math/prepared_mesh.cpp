// SPDX-License-Identifier: MIT
// PreparedMesh: its storage (prepared_mesh.hpp) behind one pointer, null when empty.

#include "math/prepared_mesh.hpp"

#include <algorithm>
#include <array>
#include <memory>
#include <utility>

namespace brindlecot::math {

namespace detail {

namespace {

Hierarchy hierarchy_of(std::span<const Triangle> triangles) {
    const std::size_t n = triangles.size();
    if (n <= PreparedMeshStorage::few_direct || n > max_hierarchy_triangles) {
        return {};
    }
    return build_hierarchy(triangles);
}

}  // namespace

PreparedMeshStorage::PreparedMeshStorage(std::span<const Triangle> triangles)
    : PreparedMeshStorage(triangles, hierarchy_of(triangles)) {}

PreparedMeshStorage::PreparedMeshStorage(std::span<const Triangle> triangles, Hierarchy hierarchy)
    : size_(triangles.size()),
      stride_((size_ + column_multiple - 1) / column_multiple * column_multiple),
      few_(size_ <= few_triangles ? triangles.begin() : triangles.end(), triangles.end()),
      nodes_(std::move(hierarchy.nodes)),
      order_(std::move(hierarchy.order)),
      tree_size_(hierarchy.tree_size) {
    // The hierarchy's working memory is gone before the columns take theirs.
    columns_.resize(9 * stride_);
    if (!order_.empty()) {
        position_.resize(size_);
        for (std::size_t p = 0; p < size_; ++p) {
            position_[order_[p]] = static_cast<std::uint32_t>(p);
        }
    }
    for (std::size_t p = 0; p < stride_; ++p) {
        const std::size_t last = size_ - 1;
        const Triangle& t = triangles[index_at(std::min(p, last))];
        const std::array<float, 9> coordinates{t.a.x, t.a.y, t.a.z, t.b.x, t.b.y,
                                               t.b.z, t.c.x, t.c.y, t.c.z};
        for (std::size_t k = 0; k < coordinates.size(); ++k) {
            columns_[k * stride_ + p] = coordinates[k];
        }
    }
}

std::size_t PreparedMeshStorage::bytes() const noexcept {
    return sizeof(*this) + columns_.capacity() * sizeof(float) +
           few_.capacity() * sizeof(Triangle) + nodes_.capacity() * sizeof(Node) +
           (order_.capacity() + position_.capacity()) * sizeof(std::uint32_t);
}

std::span<const Triangle> few_triangles_of(const PreparedMesh& mesh) noexcept {
    const auto* storage = PreparedMeshAccess::storage(mesh);
    return storage != nullptr ? storage->few() : std::span<const Triangle>{};
}

}  // namespace detail

PreparedMesh::PreparedMesh() noexcept = default;

PreparedMesh::PreparedMesh(std::span<const Triangle> triangles)
    : storage_(triangles.empty() ? nullptr
                                 : std::make_unique<detail::PreparedMeshStorage>(triangles)) {}

PreparedMesh::PreparedMesh(const PreparedMesh& other)
    : storage_(other.storage_ ? std::make_unique<detail::PreparedMeshStorage>(*other.storage_)
                              : nullptr) {}

PreparedMesh::PreparedMesh(PreparedMesh&& other) noexcept = default;

PreparedMesh& PreparedMesh::operator=(const PreparedMesh& other) {
    if (this != &other) {
        *this = PreparedMesh(other);
    }
    return *this;
}

PreparedMesh& PreparedMesh::operator=(PreparedMesh&& other) noexcept = default;

PreparedMesh::~PreparedMesh() = default;

std::size_t PreparedMesh::size() const noexcept {
    return storage_ ? storage_->size() : 0;
}

bool PreparedMesh::empty() const noexcept {
    return !storage_;
}

Triangle PreparedMesh::operator[](std::size_t i) const noexcept {
    return (*storage_)[i];
}

bool operator==(const PreparedMesh& m, const PreparedMesh& n) noexcept {
    if (m.size() != n.size()) {
        return false;
    }
    for (std::size_t i = 0; i < m.size(); ++i) {
        if (!(m[i] == n[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace brindlecot::math
