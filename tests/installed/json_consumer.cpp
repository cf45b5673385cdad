// SPDX-License-Identifier: MIT
// The nlohmann_json conversions (brindlecot/json.hpp) of the installed package, built as
// an outside project with flags that let the compiler assume no NaN and no infinity: the
// adapter's inline code must still write and read every float with its bits. Prints
// each failure and exits non-zero on any.

#include <brindlecot/common.hpp>
#include <brindlecot/json.hpp>

#include <nlohmann/json.hpp>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <string_view>

namespace {

using namespace brindlecot;
using nlohmann::json;

int failures = 0;

void expect(bool ok, std::string_view what, const std::string& got) {
    if (!ok) {
        ++failures;
        std::printf("FAILED %.*s: got %s\n", static_cast<int>(what.size()), what.data(),
                    got.c_str());
    }
}

std::uint32_t bits(float value) {
    return std::bit_cast<std::uint32_t>(value);
}

}  // namespace

int main() {
    // NaN and the infinities as bit patterns: the flags let the compiler assume that no
    // float is one.
    const float nan = std::bit_cast<float>(0xFFC01234u);
    const float inf = std::bit_cast<float>(0x7F800000u);
    const float negative_zero = std::bit_cast<float>(0x80000000u);
    const position::WorldPosition p{
        0xA9B40019, {0.1f, nan, negative_zero}, {1.0f, inf, -inf, 0.0f}};

    const nlohmann::ordered_json written = p;
    const std::string text = written.dump();
    const std::string want = R"({"landblock_id":2847146009,"coords":{"x":0.1,"y":"NaN","z":-0.0},)"
                             R"("rotation":{"w":1.0,"x":"inf","y":"-inf","z":0.0}})";
    expect(text == want, "written", text);

    const auto read = json::parse(text).get<position::WorldPosition>();
    expect(read.landblock_id == p.landblock_id, "landblock_id", std::to_string(read.landblock_id));
    expect(bits(read.coords.x) == bits(0.1f), "x", std::to_string(bits(read.coords.x)));
    expect((bits(read.coords.y) & 0x7F800000u) == 0x7F800000u &&
               (bits(read.coords.y) & 0x007FFFFFu) != 0,
           "NaN", std::to_string(bits(read.coords.y)));
    expect(bits(read.coords.z) == 0x80000000u, "-0.0", std::to_string(bits(read.coords.z)));
    expect(bits(read.rotation.x) == 0x7F800000u && bits(read.rotation.y) == 0xFF800000u,
           "infinities", std::to_string(bits(read.rotation.x)));

    // The smallest float, 1e-45, and the largest.
    const math::Vector3 edges{std::numeric_limits<float>::denorm_min(),
                              std::numeric_limits<float>::max(), -0.0f};
    const auto edges_read = json::parse(json(edges).dump()).get<math::Vector3>();
    expect(bits(edges_read.x) == 1u && bits(edges_read.y) == 0x7F7FFFFFu, "edges",
           json(edges_read).dump());

    std::string what = "nothing thrown";
    try {
        (void)json::parse(R"({"landblock_id": "0xA9B40019", "coords": {"x": 1}})")
            .get<position::WorldPosition>();
    } catch (const json::out_of_range& e) {
        what = e.what();
    }
    expect(what == "[json.exception.out_of_range.403] WorldPosition at /coords/y: key not found",
           "error", what);

    if (failures == 0) {
        std::printf("json.hpp: all good\n");
    }
    return failures == 0 ? 0 : 1;
}
