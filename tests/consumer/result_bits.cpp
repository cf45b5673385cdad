// SPDX-License-Identifier: MIT
// Prints the bits of library results over a spread of inputs, one line each. Built once
// inside the project and once as an outside consumer with the flags under test
// (contraction, -ffast-math, -Ofast, -ffinite-math-only); the two outputs must be
// identical. The inline operations (Vector3 arithmetic, closest_point, rebucketing,
// cells, equality, the coordinate text) are compiled here under those flags, so this is
// where a fused multiply-add, a dropped NaN test or a lost -0 would show.
//
// Inputs come from integer arithmetic only, and results are looked at only as bits:
// float code in this file would itself be compiled with the flags under test.
//
// With arguments, the program shape of a game's own code: one position and one triangle
// read from the command line (hexadecimal bits: landblock id, x, y, z, then the nine
// coordinates of a, b, c), everything built with the flags, nothing known at compile time.

#include "xorshift.hpp"

#include <brindlecot/common.hpp>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using brindlecot::position::WorldPosition;

// The special values, read from their bits at run time. A constant would not do: code
// compiled with -ffast-math may write a constant -0.0 as +0.0 (g++ for aarch64 does),
// which would change this program's inputs, not the library's results.
float from_bits(std::uint32_t bits) {
    const volatile std::uint32_t held = bits;
    return std::bit_cast<float>(held);
}
const float inf = from_bits(0x7F800000u);
const float neg_inf = from_bits(0xFF800000u);
const float quiet_nan = from_bits(0x7FC00000u);
const float neg_zero = from_bits(0x80000000u);
// The landblock's edges: just below 192 (191.99998), 192, and a tiny negative.
const float below_edge = from_bits(0x433FFFFFu);
const float tiny_negative = from_bits(0x8DA24260u);  // -1e-30

void print_bits(const char* what, float v) {
    std::printf("%s %08X\n", what, static_cast<unsigned>(std::bit_cast<std::uint32_t>(v)));
}

// A float's bits, any NaN printed as one: which NaN operand an operation passes on is
// the compiler's choice, not the library's.
void print_value(const char* what, float v) {
    if ((std::bit_cast<std::uint32_t>(v) & 0x7FFFFFFFu) > 0x7F800000u) {
        std::printf("%s NaN\n", what);
    } else {
        print_bits(what, v);
    }
}

void print_position(const WorldPosition& p) {
    std::printf("id %08X\n", static_cast<unsigned>(p.landblock_id));
    print_value("x", p.coords.x);
    print_value("y", p.coords.y);
    print_value("z", p.coords.z);
}

void print_vector(const char* what, const brindlecot::math::Vector3& v) {
    std::printf("%s ", what);
    print_value("x", v.x);
    print_value("y", v.y);
    print_value("z", v.z);
}

using brindlecot::test_support::Xorshift32;

struct Bits : Xorshift32 {
    // Any bit pattern: every exponent, subnormals, NaNs and the infinities.
    float any() { return std::bit_cast<float>(next()); }

    // A float of either sign with a full random significand, magnitude in [2^-4, 2^6).
    float coordinate() {
        const std::uint32_t r = next();
        const std::uint32_t exponent = 123 + r % 10;
        return std::bit_cast<float>((r & 0x80000000u) | exponent << 23 | (next() & 0x7FFFFFu));
    }

    brindlecot::math::Vector3 point() { return {coordinate(), coordinate(), coordinate()}; }
};

// Random triangles and points: thousands of them reach every one of the seven regions.
// Then the edge cases: points on vertices and edges, NaN and infinite points,
// degenerate triangles.
void print_closest_points() {
    using brindlecot::math::Triangle;
    using brindlecot::math::Vector3;
    Bits random;
    for (int i = 0; i < 20000; ++i) {
        const Triangle t{random.point(), random.point(), random.point()};
        print_vector("closest", t.closest_point(random.point()));
    }
    const Triangle floor{{0, 0, 0}, {2, 0, 0}, {0, 2, 0}};
    const Triangle degenerate[] = {{{1, 1, 1}, {1, 1, 1}, {1, 1, 1}},
                                   {{0, 0, 0}, {1, 1, 1}, {3, 3, 3}},
                                   {{0, 0, 0}, {0, 0, 0}, {0, 3, 1}}};
    const Vector3 points[] = {{0.5f, 0.5f, 5.0f}, {-5, -5, 0},     {10, 0, 0},
                              {2, 2, 0},          {1, -3, 0},      {-3, 1, 0},
                              {0, 0, 0},          {1, 1, 0},       {inf, 0, 0},
                              {quiet_nan, 0, 0},  {0, neg_inf, 1}, {0.1f, 0.7f, -3.3f}};
    for (const Vector3& p : points) {
        print_vector("floor", floor.closest_point(p));
        for (const Triangle& t : degenerate) {
            print_vector("degenerate", t.closest_point(p));
        }
    }
}

// The mesh query, on the triangles as given and prepared: meshes of every size around
// the vector lane counts, then one with NaN and infinite vertices and degenerate
// triangles.
void print_mesh_queries() {
    using brindlecot::math::PreparedMesh;
    using brindlecot::math::Triangle;
    using brindlecot::math::Vector3;
    const auto print_queries = [](const std::vector<Triangle>& mesh, const Vector3& p) {
        const PreparedMesh prepared(mesh);
        for (const auto& hit : {brindlecot::math::closest_point_on_mesh(mesh, p),
                                brindlecot::math::closest_point_on_mesh(prepared, p)}) {
            if (!hit) {
                std::printf("no hit\n");
                continue;
            }
            std::printf("hit %zu ", hit->index);
            print_value("x", hit->point.x);
            print_value("y", hit->point.y);
            print_value("z", hit->point.z);
            print_value("distance", hit->distance_squared);
        }
        std::vector<Vector3> points(mesh.size());
        brindlecot::math::closest_points(mesh, p, points);
        for (const Vector3& point : points) {
            print_value("mesh x", point.x);
            print_value("mesh y", point.y);
            print_value("mesh z", point.z);
        }
    };
    Bits random;
    for (std::size_t size = 0; size < 70; ++size) {
        std::vector<Triangle> mesh;
        for (std::size_t i = 0; i < size; ++i) {
            mesh.push_back({random.point(), random.point(), random.point()});
        }
        print_queries(mesh, random.point());
    }
    std::vector<Triangle> mixed;
    for (int i = 0; i < 40; ++i) {
        const Vector3 v = random.point();
        switch (i % 5) {
            case 0:
                mixed.push_back({{quiet_nan, v.y, v.z}, v, random.point()});
                break;
            case 1:
                mixed.push_back({v, v, v});
                break;
            case 2:
                mixed.push_back({{neg_zero, neg_zero, neg_zero}, {inf, 0, 0}, v});
                break;
            default:
                mixed.push_back({v, random.point(), random.point()});
        }
    }
    for (const Vector3& p : {Vector3{0, 0, 0}, Vector3{inf, 0, 0}, Vector3{quiet_nan, 1, 1},
                             Vector3{neg_zero, neg_zero, neg_zero}, random.point()}) {
        print_queries(mixed, p);
    }
}

void print_headings() {
    using brindlecot::math::Quaternion;
    Bits random;
    for (int i = 0; i < 2000; ++i) {
        const float heading = random.coordinate();
        const Quaternion q = Quaternion::from_heading(heading);
        print_bits("qw", q.w);
        print_bits("qz", q.z);
        print_bits("heading", q.to_heading());
        const Quaternion tilted{random.coordinate(), random.coordinate(), random.coordinate(),
                                random.coordinate()};
        print_bits("tilted", tilted.to_heading());
    }
}

void print_between_positions() {
    Bits random;
    for (int i = 0; i < 5000; ++i) {
        const std::uint32_t id = random.next();
        const WorldPosition p{id, random.point()};
        const WorldPosition q{i % 2 == 0 ? id : random.next(), random.point()};
        print_bits("heading_to", p.heading_to(q));
        print_bits("distance_to", p.distance_to(q));
    }
}

void print_coordinate_text() {
    using brindlecot::position::WorldCoordinates;
    Bits random;
    for (int i = 0; i < 3000; ++i) {
        const WorldCoordinates c{WorldCoordinates::Outdoor{random.coordinate(), random.coordinate(),
                                                           random.coordinate()}};
        for (const std::size_t precision : {0u, 1u, 2u, 5u}) {
            std::printf("text %s\n", c.to_string_with_precision(precision).c_str());
        }
    }
}

void print_landblock_steps(const WorldPosition& p) {
    print_position(p.rebucket_outdoor_landblock());
    WorldPosition n = p;
    n.normalize_outdoor_cell();
    std::printf("cell %08X\n", static_cast<unsigned>(n.landblock_id));
    const auto g = p.global_xy();
    print_value("gx", g.x);
    print_value("gy", g.y);
    std::printf("outdoor_cell %u\n",
                static_cast<unsigned>(brindlecot::position::outdoor_cell(p.coords.x, p.coords.y)));
}

// The Vector3 operations and the value types' equality, on two vectors and a scalar.
void print_vector_arithmetic(const brindlecot::math::Vector3& u, const brindlecot::math::Vector3& v,
                             float s) {
    using brindlecot::math::Vector3;
    print_vector("sum", u + v);
    print_vector("difference", u - v);
    print_vector("negation", -u);
    print_vector("product", u * s);
    print_vector("product'", s * u);
    print_vector("quotient", u / s);
    Vector3 moved = u;
    print_vector("+=", moved += v);
    print_vector("-=", moved -= u);
    print_vector("*=", moved *= s);
    print_vector("/=", moved /= s);
    print_value("dot", dot(u, v));
    print_vector("cross", cross(u, v));
    print_value("length_squared", length_squared(u));
    print_value("length", length(u));
    const brindlecot::math::Quaternion q{u.x, u.y, v.x, v.y};
    const brindlecot::position::GlobalXY g{u.x, v.x};
    std::printf("equal %d %d %d %d %d\n", u == v ? 1 : 0, u == u ? 1 : 0, q == q ? 1 : 0,
                g == g ? 1 : 0,
                brindlecot::math::Triangle{u, v, u} == brindlecot::math::Triangle{u, v, u} ? 1 : 0);
}

void print_special_vectors() {
    const float special[] = {0.0f,          neg_zero, 1.0f,   -1.5f, below_edge, 192.0f,
                             tiny_negative, 3e38f,    1e-45f, inf,   neg_inf,    quiet_nan};
    for (const float a : special) {
        for (const float b : special) {
            print_vector_arithmetic({a, b, 1.0f}, {b, neg_zero, a}, a);
        }
    }
    Bits random;
    for (int i = 0; i < 5000; ++i) {
        // One after the other: the order in which arguments are evaluated is the compiler's.
        const brindlecot::math::Vector3 u{random.any(), random.any(), random.any()};
        const brindlecot::math::Vector3 v{random.any(), random.any(), random.any()};
        print_vector_arithmetic(u, v, random.any());
    }
}

// The program shape of a game: the inputs come from outside at run time.
int print_from_command_line(char** args) {
    std::uint32_t bits[13];
    for (std::size_t i = 0; i < 13; ++i) {
        bits[i] = static_cast<std::uint32_t>(std::strtoul(args[i], nullptr, 16));
    }
    const auto f = [&](std::size_t i) { return std::bit_cast<float>(bits[i]); };
    const WorldPosition p{bits[0], {f(1), f(2), f(3)}};
    const brindlecot::math::Triangle t{
        {f(4), f(5), f(6)}, {f(7), f(8), f(9)}, {f(10), f(11), f(12)}};
    print_landblock_steps(p);
    print_vector("closest", t.closest_point(p.coords));
    print_vector_arithmetic(p.coords, t.a, t.b.x);
    const brindlecot::position::WorldCoordinates c{
        brindlecot::position::WorldCoordinates::Outdoor{f(1), f(2), f(3)}};
    std::printf("text %s\n", c.to_string().c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 14) {
        return print_from_command_line(argv + 1);
    }
    // Both builds must be of one math mode; the headings' bits differ between the modes.
    std::printf("portable_math %d\n", brindlecot::portable_math ? 1 : 0);
    const float coordinates[] = {-1000.5f, -192.0f,   -50.0f,        -0.000001f, neg_zero,
                                 0.0f,     7.1f,      23.999998f,    84.0f,      191.9999f,
                                 192.0f,   207.3f,    500.25f,       1e30f,      inf,
                                 neg_inf,  quiet_nan, tiny_negative, below_edge};
    const std::uint32_t ids[] = {0x00000000u, 0x01000000u, 0xA9B40019u, 0xFFFF0040u, 0x860201ADu};
    for (const std::uint32_t id : ids) {
        for (const float x : coordinates) {
            for (const float y : coordinates) {
                print_landblock_steps({id, {x, y, 1.5f}});
            }
        }
    }
    Bits random;
    for (int i = 0; i < 20000; ++i) {
        const std::uint32_t id =
            i % 2 == 0 ? (random.next() & 0xFFFF0000u) | static_cast<std::uint32_t>(1 + i % 64)
                       : random.next();
        print_landblock_steps({id, {random.any(), random.any(), random.any()}});
        print_vector("closest any",
                     brindlecot::math::Triangle{
                         {random.any(), random.any(), random.any()}, random.point(), random.point()}
                         .closest_point({random.any(), random.coordinate(), random.any()}));
    }
    print_special_vectors();
    print_closest_points();
    print_mesh_queries();
    print_headings();
    print_between_positions();
    print_coordinate_text();
    return 0;
}
