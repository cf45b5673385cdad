// SPDX-License-Identifier: MIT
#pragma once
// nlohmann_json (3.11) conversions of every value type: `json j = position;` and
// `j.get<WorldPosition>()`, for nlohmann::json, ordered_json (which keeps the fields in
// declared order) and any basic_json that keeps numbers as double. Opt-in: include this
// header and find nlohmann_json; the library itself does not use it.
//
//   Vector3          {"x": 1.5, "y": -2.0, "z": 0.0}
//   Quaternion       {"w": 1.0, "x": 0.0, "y": 0.0, "z": 0.0}
//   Triangle         {"a": Vector3, "b": Vector3, "c": Vector3}
//   Plane            {"normal": Vector3, "d": 0.0}
//   MeshHit          {"index": 3, "point": Vector3, "distance_squared": 2.25}
//   SurfaceHit       {"index": 3, "z": 1.5}
//   SegmentHit       {"index": 3, "t": 0.5, "point": Vector3}
//   GlobalXY         {"x": 32532.0, "y": 34767.0}
//   WorldPosition    {"landblock_id": 2847146009, "coords": Vector3, "rotation": Quaternion}
//   WorldCoordinates {"indoor": {"cell": 429}} or
//                    {"outdoor": {"north": -33.55, "east": 72.75, "z": 0.0}}
//   CoordinateFrame  {"origin": GlobalXY, "units_per_coordinate": 10.0}
//   Guid             42
//
// Floats come back with the same bits, -0.0 included. Each is written as the double
// nearest to its shortest digits, so that nlohmann writes those digits (0.1, not
// 0.10000000149011612), save where its printer cannot: for about one float in 150 it
// writes up to 17 digits. NaN, which JSON numbers cannot hold, is written "NaN", and the
// infinities "inf" and "-inf"; they read back as a NaN and the infinities. Reading takes
// any JSON number, rounded to the nearest float (the number was rounded to a double
// first), and refuses one past the largest float.
//
// The landblock identifier and Guid are numbers, and are read from their hexadecimal text
// ("0xA9B40019") too. Other keys of an object are ignored.
//
// Reading throws Json::type_error for a value of the wrong kind and Json::out_of_range for
// a key not found (403) or a number out of range (406): a negative integer, a landblock
// identifier past 2^32 - 1, a cell past 0xFFFF. The message names the type asked for and
// the path to the value, "WorldPosition at /coords/x: must be a number, ...". The target
// of get_to is unchanged when reading throws.

#include <brindlecot/detail/float_evaluation.hpp>
#include <brindlecot/detail/json_values.hpp>

#include <nlohmann/json.hpp>

// Reopened, as nlohmann_json's own examples do: Doxygen finds no scope for a
// specialisation named from outside the namespace.
namespace nlohmann {

/// The nlohmann_json conversions of every value type of brindlecot_common.
template <brindlecot::text::detail::JsonValueType T>
struct adl_serializer<T, void> {
    /// Writes `value` as JSON.
    template <brindlecot::text::detail::JsonDocument Json>
    static void to_json(Json& j, const T& value) {
        j = brindlecot::text::detail::to_json_value<Json>(value);
    }

    /// Reads a value; throws Json::type_error or Json::out_of_range on bad input.
    template <brindlecot::text::detail::JsonDocument Json>
    static T from_json(const Json& j) {
        return brindlecot::text::detail::read_json<T>(
            j, brindlecot::text::detail::JsonPath{nullptr,
                                                  brindlecot::text::detail::json_type_name<T>});
    }

    /// Reads into `value`, which is left unchanged when reading throws.
    template <brindlecot::text::detail::JsonDocument Json>
    static void from_json(const Json& j, T& value) {
        const T read = from_json(j);
        brindlecot::text::detail::read_before_assigning(value);
        value = read;
    }
};

}  // namespace nlohmann
