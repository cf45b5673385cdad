// SPDX-License-Identifier: MIT
// The assimp models, compiled only where assimp was found.
#include "real_meshes.hpp"

#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <assimp/Importer.hpp>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace brindlecot::test_support {

std::vector<math::Triangle> assimp_model(std::string_view name) {
    const std::string file =
        (std::filesystem::path(BRINDLECOT_TEST_ASSIMP_MODEL_DIR) / std::string(name)).string();
    Assimp::Importer importer;
    // Pre-transformed vertices put every mesh of the scene in one frame; lines and points
    // are dropped, so that only triangles remain.
    importer.SetPropertyInteger(AI_CONFIG_PP_SBP_REMOVE,
                                aiPrimitiveType_POINT | aiPrimitiveType_LINE);
    const aiScene* scene = importer.ReadFile(
        file, aiProcess_Triangulate | aiProcess_PreTransformVertices | aiProcess_SortByPType);
    if (scene == nullptr) {
        throw std::runtime_error(file + ": " + importer.GetErrorString());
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
