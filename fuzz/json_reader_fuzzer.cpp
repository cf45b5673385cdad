// SPDX-License-Identifier: MIT
// The nlohmann_json reading of every value type (brindlecot/json.hpp) on any JSON text.
// It throws nothing but nlohmann's exceptions and leaves its target alone when it throws;
// whatever it reads writes back to JSON that reads back to the same value. Values are
// compared by their JSON text, which tells every float apart by its bits (all NaNs are
// "NaN").

#include "fuzz_target.hpp"

#include <brindlecot/common.hpp>
#include <brindlecot/json.hpp>

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace {

using brindlecot::fuzz::property_broken;
using nlohmann::json;

// Reads `j` as a T into a copy of `sentinel`, and checks the properties above.
template <class T>
void check(const json& j, const T& sentinel) {
    T target = sentinel;
    try {
        j.get_to(target);
    } catch (const json::exception&) {
        if (json(target).dump() != json(sentinel).dump()) {
            property_broken("a refused " + j.dump() + " changed its target to " +
                            json(target).dump());
        }
        return;
    }
    const std::string written = json(target).dump();
    const std::string again = json(json::parse(written).get<T>()).dump();
    if (again != written) {
        property_broken(j.dump() + " read and written as " + written + ", read back as " + again);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace brindlecot;
    using position::WorldCoordinates;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const json j = json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        return 0;
    }
    const math::Vector3 v{1.0f, 2.0f, 3.0f};
    check(j, v);
    check(j, math::Quaternion{0.5f, 0.5f, 0.5f, 0.5f});
    check(j, math::Triangle{v, v, v});
    check(j, math::Plane{v, 4.0f});
    check(j, math::MeshHit{5, v, 6.0f});
    check(j, math::SurfaceHit{5, 6.0f});
    check(j, math::SegmentHit{5, 0.5f, v});
    check(j, position::GlobalXY{7.0f, 8.0f});
    check(j, position::WorldPosition{0x01020304, v, {}});
    check(j, WorldCoordinates{WorldCoordinates::Indoor{0x1234}});
    check(j, WorldCoordinates::Indoor{0x4321});
    check(j, WorldCoordinates::Outdoor{9.0f, 10.0f, 11.0f});
    check(j, position::CoordinateFrame{{12.0f, 13.0f}, 14.0f});
    check(j, guid::Guid{0xABCDEF});
    return 0;
}
