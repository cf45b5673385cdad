// SPDX-License-Identifier: MIT
// PreparedMesh: its storage (prepared_mesh.hpp) behind one pointer, null when empty.

#include "math/prepared_mesh.hpp"

#include <algorithm>
#include <array>
#include <memory>

namespace brindlecot::math {

namespace detail {

PreparedMeshStorage::PreparedMeshStorage(std::span<const Triangle> triangles)
    : size_(triangles.size()),
      stride_((size_ + column_multiple - 1) / column_multiple * column_multiple),
      columns_(9 * stride_),
      few_(size_ <= few_triangles ? triangles.begin() : triangles.end(), triangles.end()) {
    for (std::size_t i = 0; i < stride_; ++i) {
        const Triangle& t = triangles[std::min(i, size_ - 1)];
        const std::array<float, 9> coordinates{t.a.x, t.a.y, t.a.z, t.b.x, t.b.y,
                                               t.b.z, t.c.x, t.c.y, t.c.z};
        for (std::size_t k = 0; k < coordinates.size(); ++k) {
            columns_[k * stride_ + i] = coordinates[k];
        }
    }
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
