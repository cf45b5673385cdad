// SPDX-License-Identifier: MIT
#include "real_meshes.hpp"

#include "off_reader.hpp"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>

namespace brindlecot::test_support {
// Loads the test meshes found at configure time and tells whether a list of triangles is a closed
// surface. real_meshes gathers the listed names through cgal_mesh and assimp_model; a set absent
// from the build is left out there, but throws when one of its meshes is asked for by name.
// is_closed matches corners by their bit patterns, so 0.0 and -0.0 count as different positions.
VertexBits vertex_bits(const math::Vector3& v) noexcept {
    return {std::bit_cast<std::uint32_t>(v.x), std::bit_cast<std::uint32_t>(v.y),
            std::bit_cast<std::uint32_t>(v.z)};
}

bool is_closed(std::span<const math::Triangle> triangles) {
    // Every edge with its ends in order, sorted so that the copies of one edge stand
    // together.
    std::vector<std::pair<VertexBits, VertexBits>> edges;
    edges.reserve(3 * triangles.size());
    for (const math::Triangle& t : triangles) {
        const std::array<VertexBits, 3> v{vertex_bits(t.a), vertex_bits(t.b), vertex_bits(t.c)};
        for (std::size_t k = 0; k < 3; ++k) {
            // minmax drops the edge's direction, so the copies from two neighbouring triangles
            // compare equal. It returns references into v, which are copied into the vector before
            // v goes.
            edges.emplace_back(std::minmax(v[k], v[(k + 1) % 3]));
        }
    }
    std::sort(edges.begin(), edges.end());
    // Each edge must occur exactly twice: e, e, f, f passes, while a lone e or a third e fails.
    for (std::size_t i = 0; i < edges.size(); i += 2) {
        if (i + 1 == edges.size() || edges[i] != edges[i + 1] ||
            (i + 2 < edges.size() && edges[i + 2] == edges[i])) {
            return false;
        }
    }
    // A mesh without triangles is not closed.
    return !edges.empty();
}

std::vector<math::Triangle> cgal_mesh(std::string_view name) {
#ifdef BRINDLECOT_TEST_HAVE_CGAL_MESHES
    return read_off(std::filesystem::path(BRINDLECOT_TEST_CGAL_MESH_DIR) /
                    (std::string(name) + ".off"));
#else
    throw std::runtime_error("the CGAL mesh " + std::string(name) +
                             " was not found at configure time (Debian: libcgal-demo)");
#endif
}

#ifndef BRINDLECOT_TEST_HAVE_ASSIMP_MODELS
std::vector<math::Triangle> assimp_model(std::string_view name) {
    throw std::runtime_error("the assimp model " + std::string(name) +
                             " needs assimp and its models (Debian: libassimp-dev, "
                             "assimp-testmodels), not found at configure time");
}
#endif

// With neither set in the build the result is empty; a listed mesh that fails to load throws out
// of here.
std::vector<NamedMesh> real_meshes() {
    std::vector<NamedMesh> out;
    out.reserve(cgal_mesh_names.size() + assimp_model_names.size());
#ifdef BRINDLECOT_TEST_HAVE_CGAL_MESHES
    for (const std::string_view name : cgal_mesh_names) {
        out.push_back({"cgal/" + std::string(name), cgal_mesh(name)});
    }
#endif
#ifdef BRINDLECOT_TEST_HAVE_ASSIMP_MODELS
    for (const std::string_view name : assimp_model_names) {
        out.push_back({"assimp/" + std::string(name), assimp_model(name)});
    }
#endif
    return out;
}

}  // namespace brindlecot::test_support
