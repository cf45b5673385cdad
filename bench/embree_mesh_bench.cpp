// SPDX-License-Identifier: MIT
// Embree's side of the mesh-query comparisons, single-threaded: a device with one
// thread, the triangles in a scene of Embree's own buffers, and per query
// - the closest point: rtcPointQuery with a callback that calls our
//   Triangle::closest_point and shrinks the query radius to the nearest distance so far;
// - the surface below: rtcIntersect1 with a ray straight down from the point;
// - the first hit: rtcIntersect1 in a robust (watertight) scene, from `from` along
//   to - from, with tnear 0 and tfar 1.
// Its memory comes from the device's memory monitor, which sees every allocation of
// Embree's.

#include "inputs.hpp"
#include "mesh_cases.hpp"

#include <brindlecot/math/triangle.hpp>

#include <embree3/rtcore.h>

#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

namespace brindlecot::bench {
namespace {

using math::Triangle;
using math::Vector3;

// The bytes Embree holds, and the most it held since the last reset.
struct MemoryMonitor {
    std::atomic<std::int64_t> live{0};
    std::atomic<std::int64_t> peak{0};

    void reset_peak() noexcept { peak = live.load(); }
};

bool monitor_memory(void* user, ssize_t bytes, bool /*post*/) {
    auto& monitor = *static_cast<MemoryMonitor*>(user);
    const std::int64_t now = monitor.live += static_cast<std::int64_t>(bytes);
    std::int64_t peak = monitor.peak.load();
    while (now > peak && !monitor.peak.compare_exchange_weak(peak, now)) {
    }
    return true;
}

// One device for the whole run, with one thread.
struct Device {
    MemoryMonitor memory;
    RTCDevice device;

    Device() : device(rtcNewDevice("threads=1")) {
        if (device == nullptr) {
            throw std::runtime_error("Embree could not create a device");
        }
        rtcSetDeviceMemoryMonitorFunction(device, monitor_memory, &memory);
    }
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;
    ~Device() { rtcReleaseDevice(device); }
};

Device& device() {
    static Device d;
    return d;
}

// A committed scene of the triangles, each with three vertices of its own, as the
// library holds them.
class Scene {
public:
    Scene(const std::vector<Triangle>& triangles, RTCSceneFlags flags)
        : scene_(rtcNewScene(device().device)) {
        rtcSetSceneFlags(scene_, flags);
        rtcSetSceneBuildQuality(scene_, RTC_BUILD_QUALITY_MEDIUM);
        const RTCGeometry geometry = rtcNewGeometry(device().device, RTC_GEOMETRY_TYPE_TRIANGLE);
        auto* vertices = static_cast<float*>(
            rtcSetNewGeometryBuffer(geometry, RTC_BUFFER_TYPE_VERTEX, 0, RTC_FORMAT_FLOAT3,
                                    3 * sizeof(float), 3 * triangles.size()));
        auto* indices = static_cast<std::uint32_t*>(
            rtcSetNewGeometryBuffer(geometry, RTC_BUFFER_TYPE_INDEX, 0, RTC_FORMAT_UINT3,
                                    3 * sizeof(std::uint32_t), triangles.size()));
        std::uint32_t next = 0;
        for (const Triangle& t : triangles) {
            for (const Vector3& v : {t.a, t.b, t.c}) {
                *vertices++ = v.x;
                *vertices++ = v.y;
                *vertices++ = v.z;
                *indices++ = next++;
            }
        }
        rtcCommitGeometry(geometry);
        rtcAttachGeometry(scene_, geometry);
        rtcReleaseGeometry(geometry);
        rtcCommitScene(scene_);
    }
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene() { rtcReleaseScene(scene_); }

    [[nodiscard]] RTCScene get() const noexcept { return scene_; }

private:
    RTCScene scene_;
};

// The two scenes of a mesh, built once per process: the default one for the closest
// point and the surface below, the robust one for the first hit.
struct Scenes {
    Scene fast;
    Scene robust;
};

const Scenes& scenes(const MeshCase& mesh) {
    static std::map<const MeshCase*, std::unique_ptr<const Scenes>> built;
    auto it = built.find(&mesh);
    if (it == built.end()) {
        // Built in place: a scene is neither copied nor moved.
        const auto* made = new Scenes{Scene(mesh.triangles, RTC_SCENE_FLAG_NONE),
                                      Scene(mesh.triangles, RTC_SCENE_FLAG_ROBUST)};
        it = built.emplace(&mesh, std::unique_ptr<const Scenes>(made)).first;
    }
    return *it->second;
}

// The nearest triangle so far, as the library's query keeps it: ties to the lowest index.
struct Nearest {
    const std::vector<Triangle>* triangles;
    Vector3 p;
    std::uint32_t index = RTC_INVALID_GEOMETRY_ID;
    Vector3 point{};
    float distance_squared = std::numeric_limits<float>::infinity();
};

bool visit_triangle(RTCPointQueryFunctionArguments* args) {
    auto& nearest = *static_cast<Nearest*>(args->userPtr);
    const Vector3 q = (*nearest.triangles)[args->primID].closest_point(nearest.p);
    const float d = length_squared(q - nearest.p);
    if (d < nearest.distance_squared ||
        (d == nearest.distance_squared && args->primID < nearest.index)) {
        nearest.index = args->primID;
        nearest.point = q;
        nearest.distance_squared = d;
        args->query->radius = std::sqrt(d);
        return true;
    }
    return false;
}

void closest_point(benchmark::State& state, const MeshCase& mesh, QuerySet set) {
    const RTCScene scene = scenes(mesh).fast.get();
    const auto& points = mesh.points(set);
    std::size_t i = 0;
    for (auto _ : state) {
        const Vector3& p = points[i++ % input_count];
        Nearest nearest{&mesh.triangles, p};
        RTCPointQuery query{};
        query.x = p.x;
        query.y = p.y;
        query.z = p.z;
        query.radius = std::numeric_limits<float>::infinity();
        RTCPointQueryContext context;
        rtcInitPointQueryContext(&context);
        rtcPointQuery(scene, &query, &context, visit_triangle, &nearest);
        benchmark::DoNotOptimize(nearest);
    }
}

RTCRayHit ray(const Vector3& from, const Vector3& direction, float far) {
    RTCRayHit r{};
    r.ray.org_x = from.x;
    r.ray.org_y = from.y;
    r.ray.org_z = from.z;
    r.ray.dir_x = direction.x;
    r.ray.dir_y = direction.y;
    r.ray.dir_z = direction.z;
    r.ray.tnear = 0.0f;
    r.ray.tfar = far;
    r.ray.mask = 0xFFFFFFFFu;
    r.hit.geomID = RTC_INVALID_GEOMETRY_ID;
    return r;
}

void surface_below(benchmark::State& state, const MeshCase& mesh, QuerySet set) {
    const RTCScene scene = scenes(mesh).fast.get();
    const auto& points = mesh.points(set);
    std::size_t i = 0;
    for (auto _ : state) {
        RTCRayHit r = ray(points[i++ % input_count], Vector3{0.0f, 0.0f, -1.0f},
                          std::numeric_limits<float>::infinity());
        RTCIntersectContext context;
        rtcInitIntersectContext(&context);
        rtcIntersect1(scene, &context, &r);
        benchmark::DoNotOptimize(r);
    }
}

void first_hit(benchmark::State& state, const MeshCase& mesh, QuerySet set) {
    const RTCScene scene = scenes(mesh).robust.get();
    const auto& segments = mesh.segments(set);
    std::size_t i = 0;
    for (auto _ : state) {
        const Segment& s = segments[i++ % input_count];
        RTCRayHit r = ray(s.from, s.to - s.from, 1.0f);
        RTCIntersectContext context;
        rtcInitIntersectContext(&context);
        rtcIntersect1(scene, &context, &r);
        benchmark::DoNotOptimize(r);
    }
}

constexpr NamedQuery queries[] = {
    {closest_point_query, closest_point},
    {surface_below_query, surface_below},
    {first_hit_query, first_hit},
};

// The build of the default scene, its buffers filled from the triangles, with the bytes
// the scene holds afterwards per triangle and the most Embree held at once while
// building.
void build(benchmark::State& state, const MeshCase& mesh) {
    MemoryMonitor& memory = device().memory;
    double held = 0.0;
    double peak = 0.0;
    for (auto _ : state) {
        const std::int64_t before = memory.live;
        memory.reset_peak();
        const Scene scene(mesh.triangles, RTC_SCENE_FLAG_NONE);
        held = static_cast<double>(memory.live - before);
        peak = static_cast<double>(memory.peak - before);
        benchmark::DoNotOptimize(scene.get());
    }
    state.counters["bytes_per_triangle"] = held / static_cast<double>(mesh.triangles.size());
    state.counters["peak_bytes"] = peak;
}

[[maybe_unused]] const bool registered = (register_mesh_side(embree_side, queries, build), true);

}  // namespace
}  // namespace brindlecot::bench
