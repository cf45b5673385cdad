// SPDX-License-Identifier: MIT
// Prints the bits of library results over a spread of inputs, one line each. Built once
// inside the project and once as an outside consumer with aggressive flags
// (-O3 -march=native -ffp-contract=fast); the two outputs must be identical. The inline
// operations (closest_point, rebucketing, cells) are compiled here under those flags,
// so this is where a product fused into a multiply-add would show.
//
// Inputs come from integer arithmetic only: float code in this file would itself be
// compiled with contraction and could make different inputs in the two builds.

#include <brindlecot/common.hpp>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

namespace {

using brindlecot::position::WorldPosition;

void print_bits(const char* what, float v) {
    std::printf("%s %08X\n", what, static_cast<unsigned>(std::bit_cast<std::uint32_t>(v)));
}

void print_position(const WorldPosition& p) {
    std::printf("id %08X\n", static_cast<unsigned>(p.landblock_id));
    print_bits("x", p.coords.x);
    print_bits("y", p.coords.y);
    print_bits("z", p.coords.z);
}

void print_vector(const char* what, const brindlecot::math::Vector3& v) {
    std::printf("%s ", what);
    print_bits("x", v.x);
    print_bits("y", v.y);
    print_bits("z", v.z);
}

// A small deterministic generator (xorshift32), identical in both builds.
struct Bits {
    std::uint32_t state = 0x9E3779B9u;

    std::uint32_t next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }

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
    constexpr float inf = std::numeric_limits<float>::infinity();
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    const Triangle floor{{0, 0, 0}, {2, 0, 0}, {0, 2, 0}};
    const Triangle degenerate[] = {{{1, 1, 1}, {1, 1, 1}, {1, 1, 1}},
                                   {{0, 0, 0}, {1, 1, 1}, {3, 3, 3}},
                                   {{0, 0, 0}, {0, 0, 0}, {0, 3, 1}}};
    const Vector3 points[] = {{0.5f, 0.5f, 5.0f}, {-5, -5, 0}, {10, 0, 0},   {2, 2, 0},
                              {1, -3, 0},         {-3, 1, 0},  {0, 0, 0},    {1, 1, 0},
                              {inf, 0, 0},        {nan, 0, 0}, {0, -inf, 1}, {0.1f, 0.7f, -3.3f}};
    for (const Vector3& p : points) {
        print_vector("floor", floor.closest_point(p));
        for (const Triangle& t : degenerate) {
            print_vector("degenerate", t.closest_point(p));
        }
    }
}

// A float's bits, any NaN printed as one: which NaN operand an operation passes on is
// the compiler's choice, not the library's.
void print_value(const char* what, float v) {
    if (v != v) {
        std::printf("%s NaN\n", what);
    } else {
        print_bits(what, v);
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
    constexpr float inf = std::numeric_limits<float>::infinity();
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<Triangle> mixed;
    for (int i = 0; i < 40; ++i) {
        const Vector3 v = random.point();
        switch (i % 5) {
            case 0:
                mixed.push_back({{nan, v.y, v.z}, v, random.point()});
                break;
            case 1:
                mixed.push_back({v, v, v});
                break;
            case 2:
                mixed.push_back({{-0.0f, -0.0f, -0.0f}, {inf, 0, 0}, v});
                break;
            default:
                mixed.push_back({v, random.point(), random.point()});
        }
    }
    for (const Vector3& p : {Vector3{0, 0, 0}, Vector3{inf, 0, 0}, Vector3{nan, 1, 1},
                             Vector3{-0.0f, -0.0f, -0.0f}, random.point()}) {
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

}  // namespace

int main() {
    // Both builds must be of one math mode; the headings' bits differ between the modes.
    std::printf("portable_math %d\n", brindlecot::portable_math ? 1 : 0);
    constexpr float inf = std::numeric_limits<float>::infinity();
    const float coordinates[] = {-1000.5f, -192.0f, -50.0f,     -0.000001f, -0.0f,
                                 0.0f,     7.1f,    23.999998f, 84.0f,      191.9999f,
                                 192.0f,   207.3f,  500.25f,    1e30f,      inf};
    const std::uint32_t ids[] = {0x00000000u, 0x01000000u, 0xA9B40019u, 0xFFFF0040u, 0x860201ADu};
    for (const std::uint32_t id : ids) {
        for (const float x : coordinates) {
            for (const float y : coordinates) {
                const WorldPosition p{id, {x, y, 1.5f}};
                print_position(p.rebucket_outdoor_landblock());
                WorldPosition n = p;
                n.normalize_outdoor_cell();
                std::printf("cell %08X\n", static_cast<unsigned>(n.landblock_id));
                const auto g = p.global_xy();
                print_bits("gx", g.x);
                print_bits("gy", g.y);
            }
        }
    }
    print_closest_points();
    print_mesh_queries();
    print_headings();
    print_between_positions();
    print_coordinate_text();
    return 0;
}
