// SPDX-License-Identifier: MIT
#pragma once
// A reader of OFF files: a vertex list and faces that index it, each face a polygon
// that is cut into a fan of triangles from its first vertex.

#include <brindlecot/math.hpp>

#include <filesystem>
#include <istream>
#include <string>
#include <vector>

namespace brindlecot::test_support {

// The triangles of an OFF text; `name` names it in errors. Throws std::runtime_error
// with the name, the line and what is wrong when the text is not a mesh: a missing
// header or count, a number that does not parse, a face of fewer than three vertices or
// one that indexes past the vertex list.
[[nodiscard]] std::vector<math::Triangle> read_off(std::istream& in, const std::string& name);

// The triangles of an OFF file; throws as above, and when the file cannot be opened.
[[nodiscard]] std::vector<math::Triangle> read_off(const std::filesystem::path& file);

}  // namespace brindlecot::test_support
