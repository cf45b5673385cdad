// SPDX-License-Identifier: MIT
// PreparedMesh: its storage (prepared_mesh.hpp) behind one pointer, null when empty.

#include "math/prepared_mesh.hpp"

#include <memory>
#include <utility>

namespace brindlecot::math {

namespace detail {

namespace {

// Decides how a mesh is stored and hides that choice behind one pointer. A count up to 16 or above
// max_hierarchy_triangles gets an empty Hierarchy, and the storage then keeps the triangles as
// given; otherwise it lays them out in the hierarchy's order with a table for each direction.
// PreparedMesh forwards to the storage, which translates indices, so callers see the order as
// given either way.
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
    : nodes_(std::move(hierarchy.nodes)),
      order_(std::move(hierarchy.order)),
      unbounded_below_(std::move(hierarchy.unbounded_below)),
      tree_size_(hierarchy.tree_size) {
    // The hierarchy's working memory is gone before the triangles take theirs.
    if (order_.empty()) {
        triangles_.assign(triangles.begin(), triangles.end());
        return;
    }
    triangles_.reserve(triangles.size());
    position_.resize(triangles.size());
    // order_ leads from position to index as given, and position_ is its inverse: an order_ of {2,
    // 0, 1} gives a position_ of {1, 2, 0}. Each index must occur in order_ exactly once, or
    // operator[] would find the wrong triangle.
    for (std::size_t p = 0; p < order_.size(); ++p) {
        triangles_.push_back(triangles[order_[p]]);
        position_[order_[p]] = static_cast<std::uint32_t>(p);
    }
}

std::size_t PreparedMeshStorage::bytes() const noexcept {
    return sizeof(*this) + triangles_.capacity() * sizeof(Triangle) +
           nodes_.capacity() * sizeof(Node) +
           (order_.capacity() + position_.capacity() + unbounded_below_.capacity()) *
               sizeof(std::uint32_t);
}

// The span points into the mesh's own storage, so it must not outlive it.
std::span<const Triangle> few_triangles_of(const PreparedMesh& mesh) noexcept {
    const auto* storage = PreparedMeshAccess::storage(mesh);
    return storage != nullptr ? storage->few() : std::span<const Triangle>{};
}

}  // namespace detail

PreparedMesh::PreparedMesh() noexcept = default;

// No storage is made for an empty span, which keeps the storage's rule of at least one triangle.
PreparedMesh::PreparedMesh(std::span<const Triangle> triangles)
    : storage_(triangles.empty() ? nullptr
                                 : std::make_unique<detail::PreparedMeshStorage>(triangles)) {}

// Copies the finished storage, hierarchy included, instead of building it again.
PreparedMesh::PreparedMesh(const PreparedMesh& other)
    : storage_(other.storage_ ? std::make_unique<detail::PreparedMeshStorage>(*other.storage_)
                              : nullptr) {}

PreparedMesh::PreparedMesh(PreparedMesh&& other) noexcept = default;

PreparedMesh& PreparedMesh::operator=(const PreparedMesh& other) {
    // The copy is complete before the old storage is released, so a failed allocation leaves this
    // mesh as it was.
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

// Needs i < size(); an empty mesh has no storage to dereference.
Triangle PreparedMesh::operator[](std::size_t i) const noexcept {
    return (*storage_)[i];
}

// Compares by index as given, so the leaf order plays no part.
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
