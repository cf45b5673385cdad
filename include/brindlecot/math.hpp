// SPDX-License-Identifier: MIT
#pragma once
// Geometry: vectors, rotation quaternions and headings, triangles, the mesh query.
//
// All arithmetic is single precision and every result is fixed to the bit: each product
// and sum is rounded on its own, never fused into a multiply-add
// (docs/floating-point.md says what that takes of a consumer's flags).

#include <brindlecot/math/mesh.hpp>
#include <brindlecot/math/quaternion.hpp>
#include <brindlecot/math/triangle.hpp>
#include <brindlecot/math/vector.hpp>
