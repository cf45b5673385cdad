// SPDX-License-Identifier: MIT
// The assimp models, compiled only where assimp was found. assimp is called through its
// C interface, which passes no standard library type: the same code serves a build with
// another standard library than assimp's.
#include "real_meshes.hpp"

#include <assimp/cimport.h>
#include <assimp/config.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

namespace brindlecot::test_support {

std::vector<math::Triangle> assimp_model(std::string_view name) {
    const std::string file =
        (std::filesystem::path(BRINDLECOT_TEST_ASSIMP_MODEL_DIR) / std::string(name)).string();
    // Pre-transformed vertices put every mesh of the scene in one frame; lines and points
    // are dropped, so that only triangles remain.
    const std::unique_ptr<aiPropertyStore, void (*)(aiPropertyStore*)> properties(
        aiCreatePropertyStore(), aiReleasePropertyStore);
    aiSetImportPropertyInteger(properties.get(), AI_CONFIG_PP_SBP_REMOVE,
                               aiPrimitiveType_POINT | aiPrimitiveType_LINE);
    const std::unique_ptr<const aiScene, void (*)(const aiScene*)> scene(
        aiImportFileExWithProperties(
            file.c_str(),
            aiProcess_Triangulate | aiProcess_PreTransformVertices | aiProcess_SortByPType, nullptr,
            properties.get()),
        aiReleaseImport);
    if (scene == nullptr) {
        throw std::runtime_error(file + ": " + aiGetErrorString());
    }
    std::vector<math::Triangle> triangles;
    for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
        const aiMesh& mesh = *scene->mMeshes[m];
        for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
            const aiFace& face = mesh.mFaces[f];
            if (face.mNumIndices != 3) {
                continue;
            }
            const auto vertex = [&](unsigned k) {
                const aiVector3D& v = mesh.mVertices[face.mIndices[k]];
                return math::Vector3{static_cast<float>(v.x), static_cast<float>(v.y),
                                     static_cast<float>(v.z)};
            };
            triangles.push_back({vertex(0), vertex(1), vertex(2)});
        }
    }
    if (triangles.empty()) {
        throw std::runtime_error(file + ": no triangles");
    }
    return triangles;
}

}  // namespace brindlecot::test_support
