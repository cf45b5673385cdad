// SPDX-License-Identifier: MIT
// Triangle::closest_point against a double-precision reference that takes the nearest
// of the face projection and the three edge segments.
//
// For finite inputs of bounded magnitude and a triangle of real area the result lies
// on the triangle, and no point of the triangle is measurably closer to p, within a
// rounding allowance that grows with the size of the figure and with how thin the
// triangle is. A NaN anywhere gives NaN coordinates; an infinite p with a finite
// triangle gives NaN coordinates or a vertex as stored; three equal vertices give a
// for every finite p whose difference from a does not overflow.
//
// The bytes after the first triangle and point make more triangles: with the first,
// a mesh that every compiled mesh path this CPU runs must answer as a plain loop over
// Triangle::closest_point does, to the bit (any NaN matching any NaN).

#include "bits.hpp"
#include "fuzz_target.hpp"
#include "math/mesh_paths.hpp"

#include <brindlecot/math.hpp>

#include <array>
#include <bit>
#include <cmath>
#include <optional>
#include <sstream>
#include <vector>

namespace {

using brindlecot::fuzz::InputBytes;
using brindlecot::fuzz::property_broken;
using brindlecot::math::Triangle;
using brindlecot::math::Vector3;
using brindlecot::test_support::all_nan;
using brindlecot::test_support::any_nan;
using brindlecot::test_support::same_bits;
using brindlecot::test_support::same_bits_or_both_nan;

struct Point {
    double x = 0;
    double y = 0;
    double z = 0;
};

Point operator-(const Point& u, const Point& v) {
    return {u.x - v.x, u.y - v.y, u.z - v.z};
}
Point operator+(const Point& u, const Point& v) {
    return {u.x + v.x, u.y + v.y, u.z + v.z};
}
Point operator*(const Point& u, double s) {
    return {u.x * s, u.y * s, u.z * s};
}
double dot(const Point& u, const Point& v) {
    return u.x * v.x + u.y * v.y + u.z * v.z;
}
Point cross(const Point& u, const Point& v) {
    return {u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
}
double length(const Point& u) {
    return std::sqrt(dot(u, u));
}
Point widen(const Vector3& v) {
    return {v.x, v.y, v.z};
}

// The point of segment [from, to] nearest to p.
Point nearest_on_segment(const Point& p, const Point& from, const Point& to) {
    const Point along = to - from;
    const double t = std::clamp(dot(p - from, along) / dot(along, along), 0.0, 1.0);
    return from + along * t;
}

// The distance from p to the solid triangle: to its face when p projects inside it
// (barycentric coordinates all non-negative), else to the nearest edge.
double distance_to_triangle(const Point& p, const Point& a, const Point& b, const Point& c) {
    const Point normal = cross(b - a, c - a);
    const double normal_squared = dot(normal, normal);
    const Point projected = p - normal * (dot(p - a, normal) / normal_squared);
    const double u = dot(cross(c - b, projected - b), normal) / normal_squared;
    const double v = dot(cross(a - c, projected - c), normal) / normal_squared;
    const double w = dot(cross(b - a, projected - a), normal) / normal_squared;
    double best =
        std::min({length(p - nearest_on_segment(p, a, b)), length(p - nearest_on_segment(p, b, c)),
                  length(p - nearest_on_segment(p, c, a))});
    if (u >= 0 && v >= 0 && w >= 0) {
        best = std::min(best, length(p - projected));
    }
    return best;
}

// Coordinates as 16-bit integers on a common power-of-two scale: shapes of every
// proportion, well away from overflow and underflow.
float scaled(InputBytes& input, int exponent) {
    return std::ldexp(static_cast<float>(input.take<std::int16_t>()), exponent);
}

Vector3 take_point(InputBytes& input, bool raw, int exponent) {
    if (raw) {
        return {std::bit_cast<float>(input.take<std::uint32_t>()),
                std::bit_cast<float>(input.take<std::uint32_t>()),
                std::bit_cast<float>(input.take<std::uint32_t>())};
    }
    const float x = scaled(input, exponent);
    const float y = scaled(input, exponent);
    return {x, y, scaled(input, exponent)};
}

bool finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
float largest_magnitude(const Vector3& v) {
    return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)});
}

// Whether every coordinate of p - a stays finite in single precision.
bool no_overflow(const Vector3& p, const Vector3& a) {
    constexpr double limit = 0x1p127;
    return std::fabs(double{p.x} - a.x) < limit && std::fabs(double{p.y} - a.y) < limit &&
           std::fabs(double{p.z} - a.z) < limit;
}

std::string describe(const Triangle& t, const Vector3& p, const Vector3& got) {
    std::ostringstream out;
    out << t << ", p " << p << ": got " << got;
    return out.str();
}

// Coordinates up to 2^20 and edges down to 2^-12 keep every intermediate product of
// the float computation far from overflow and underflow.
constexpr float largest_coordinate = 0x1p20f;
constexpr double shortest_edge = 0x1p-12;
// Below this doubled area per squared longest edge the triangle counts as degenerate.
constexpr double thinnest = 1e-4;

void check_finite(const Triangle& t, const Vector3& p, const Vector3& got) {
    const Point a = widen(t.a);
    const Point b = widen(t.b);
    const Point c = widen(t.c);
    const Point q = widen(p);
    const double longest = std::max({length(b - a), length(c - b), length(a - c)});
    const double doubled_area = length(cross(b - a, c - a));
    if (longest < shortest_edge || doubled_area <= thinnest * longest * longest) {
        return;
    }
    // Rounding allowance. Each float dot product is off by a few units in the last
    // place of |ab| (|p - a| + |ab|) plus what rounding the differences of the
    // coordinates costs; the region products va, vb, vc square that, and dividing by
    // their sum |ab x ac|^2 turns it into an error of the barycentric weights.
    const double epsilon = 0x1p-23;
    const double reach = length(q - a) + longest;
    const double coordinates = std::max({largest_magnitude(t.a), largest_magnitude(t.b),
                                         largest_magnitude(t.c), largest_magnitude(p), 1.0f});
    const double dot_error = 4 * epsilon * (coordinates + reach) * (reach + longest);
    const double product_error = 2 * longest * reach * dot_error;
    const double tolerance =
        2 * longest * product_error / (doubled_area * doubled_area) + 4 * epsilon * coordinates;

    const Point result = widen(got);
    const double off_triangle = distance_to_triangle(result, a, b, c);
    if (!(off_triangle <= tolerance)) {
        property_broken("result " + std::to_string(off_triangle) +
                        " away from the triangle (allowed " + std::to_string(tolerance) +
                        "): " + describe(t, p, got));
    }
    const double nearest = distance_to_triangle(q, a, b, c);
    const double reached = length(q - result);
    if (!(reached <= nearest + tolerance)) {
        property_broken("result at " + std::to_string(reached) +
                        " from p, the triangle comes within " + std::to_string(nearest) +
                        " (allowed " + std::to_string(tolerance) + "): " + describe(t, p, got));
    }
}

// Every compiled mesh path against the plain loop.
void check_mesh(const std::vector<Triangle>& mesh, const Vector3& p) {
    using brindlecot::math::MeshHit;
    namespace detail = brindlecot::math::detail;
    std::vector<Vector3> expected;
    std::optional<MeshHit> nearest;
    for (std::size_t i = 0; i < mesh.size(); ++i) {
        expected.push_back(mesh[i].closest_point(p));
        const float d = length_squared(expected[i] - p);
        if (!nearest || d < nearest->distance_squared ||
            (std::isnan(nearest->distance_squared) && !std::isnan(d))) {
            nearest = MeshHit{i, expected[i], d};
        }
    }
    const brindlecot::math::PreparedMesh prepared(mesh);
    for (const detail::Path& path : detail::compiled_paths()) {
        if (!path.supported()) {
            continue;
        }
        const std::string name = path.name;
        std::vector<Vector3> points(mesh.size());
        detail::closest_points(path, mesh, p, points);
        std::vector<Vector3> prepared_points(mesh.size());
        detail::closest_points(path, prepared, p, prepared_points);
        for (std::size_t i = 0; i < mesh.size(); ++i) {
            if (!same_bits_or_both_nan(points[i], expected[i]) ||
                !same_bits_or_both_nan(prepared_points[i], expected[i])) {
                property_broken(
                    name + ": closest_points[" + std::to_string(i) +
                    "] differs from the triangle's: " + describe(mesh[i], p, points[i]));
            }
        }
        for (const std::optional<MeshHit>& hit :
             {detail::closest_point_on_mesh(path, mesh, p),
              detail::closest_point_on_mesh(path, prepared, p)}) {
            if (!hit || hit->index != nearest->index ||
                !same_bits_or_both_nan(hit->point, nearest->point) ||
                !same_bits_or_both_nan(hit->distance_squared, nearest->distance_squared)) {
                property_broken(name + ": the nearest of " + std::to_string(mesh.size()) +
                                " triangles is not the loop's triangle " +
                                std::to_string(nearest->index));
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    InputBytes input(data, size);
    const auto mode = input.take<std::uint8_t>();
    const bool raw = (mode & 1) != 0;
    const int exponent = (mode >> 1) % 21 - 10;  // a scale from 2^-10 to 2^10
    const Triangle t{take_point(input, raw, exponent), take_point(input, raw, exponent),
                     take_point(input, raw, exponent)};
    const Vector3 p = take_point(input, raw, exponent);
    const Vector3 got = t.closest_point(p);

    const bool nan_input = any_nan(t.a) || any_nan(t.b) || any_nan(t.c) || any_nan(p);
    const bool finite_triangle = finite(t.a) && finite(t.b) && finite(t.c);
    if (nan_input) {
        if (!all_nan(got)) {
            property_broken("a NaN input must give NaN coordinates: " + describe(t, p, got));
        }
    } else if (finite_triangle && !finite(p)) {
        if (!all_nan(got) && !same_bits(got, t.a) && !same_bits(got, t.b) && !same_bits(got, t.c)) {
            property_broken("an infinite p must give NaN coordinates or a vertex: " +
                            describe(t, p, got));
        }
    } else if (finite_triangle && same_bits(t.a, t.b) && same_bits(t.a, t.c) &&
               no_overflow(p, t.a)) {
        if (!same_bits(got, t.a)) {
            property_broken("three equal vertices must give a: " + describe(t, p, got));
        }
    } else if (finite_triangle &&
               std::max({largest_magnitude(t.a), largest_magnitude(t.b), largest_magnitude(t.c),
                         largest_magnitude(p)}) <= largest_coordinate) {
        check_finite(t, p, got);
    }

    std::vector<Triangle> mesh{t};
    while (!input.empty() && mesh.size() < 70) {
        mesh.push_back({take_point(input, raw, exponent), take_point(input, raw, exponent),
                        take_point(input, raw, exponent)});
    }
    check_mesh(mesh, p);
    return 0;
}
