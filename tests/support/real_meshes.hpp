// SPDX-License-Identifier: MIT
#pragma once
// Meshes that nobody here made: scanned and modelled meshes from the data of Debian's
// libcgal-demo (OFF files), and models of many formats from Debian's
// assimp-testmodels, read with assimp. Each set is there when the build found it:
// BRINDLECOT_TEST_HAVE_CGAL_MESHES and BRINDLECOT_TEST_HAVE_ASSIMP_MODELS say so.

#include <brindlecot/math.hpp>

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace brindlecot::test_support {

struct NamedMesh {
    std::string name;
    std::vector<math::Triangle> triangles;
};

// A vertex as its coordinates' bits, which tell apart what == does not (0.0 and -0.0)
// and order vertices for sorting and maps.
using VertexBits = std::array<std::uint32_t, 3>;
[[nodiscard]] VertexBits vertex_bits(const math::Vector3& v) noexcept;

// Whether every edge is shared by exactly two triangles, vertices compared by their
// bits: a mesh with no hole, no seam of split vertices and no edge where three faces
// meet.
[[nodiscard]] bool is_closed(std::span<const math::Triangle> triangles);

// The CGAL meshes, by the name of their file without ".off": large scans, then small
// models with flat faces and sharp edges (a cube of quads, a part with creases, a knot).
inline constexpr std::array<std::string_view, 10> cgal_mesh_names{
    "armadillo", "bunny00", "refined_elephant", "ChineseDragon-10kv",
    "elephant",  "cube",    "cube_quad",        "fandisk",
    "cheese",    "knot1",
};

// One CGAL mesh by its name; throws when the build has none or the file does not read.
[[nodiscard]] std::vector<math::Triangle> cgal_mesh(std::string_view name);

// The assimp models, by their path under the models folder: a varied set of formats.
inline constexpr std::array<std::string_view, 14> assimp_model_names{
    "OBJ/spider.obj",
    "OBJ/WusonOBJ.obj",
    "STL/Spider_binary.stl",
    "STL/sphereWithHole.stl",
    "PLY/Wuson.ply",
    "PLY/cube.ply",
    "Collada/duck.dae",
    "Collada/teapots.DAE",
    "3DS/fels.3ds",
    "AC/SphereWithLight.ac",
    "ASE/ThreeCubesGreen.ASE",
    "X/Testwuson.X",
    "glTF2/2CylinderEngine-glTF-Binary/2CylinderEngine.glb",
    "glTF2/BoxTextured-glTF/BoxTextured.gltf",
};

// One model's triangles, every polygon triangulated and every vertex moved into the
// scene's frame; throws when the build has no assimp or the model does not load.
[[nodiscard]] std::vector<math::Triangle> assimp_model(std::string_view name);

// Every mesh of both sets that this build has, with its name ("cgal/armadillo",
// "assimp/OBJ/spider.obj").
[[nodiscard]] std::vector<NamedMesh> real_meshes();

}  // namespace brindlecot::test_support
