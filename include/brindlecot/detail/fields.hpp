// SPDX-License-Identifier: MIT
#pragma once
// The fields of every value type that is shown as its fields: the type's name and each
// field's name and member, in declared order. One table per type drives the debug text
// (text.hpp, and through it operator<< and the formatters) and JSON (json.hpp), so a new
// field is one line here.

#include <brindlecot/detail/float_evaluation.hpp>

#include <brindlecot/math/mesh_hit.hpp>
#include <brindlecot/math/quaternion.hpp>
#include <brindlecot/math/triangle.hpp>
#include <brindlecot/math/vector.hpp>
#include <brindlecot/position.hpp>
#include <brindlecot/position/coordinate_frame.hpp>
#include <brindlecot/position/world_coordinates.hpp>

#include <string_view>
#include <tuple>

namespace brindlecot::text::detail {

// One field: its name and where it lies in the value.
template <class Object, class Member>
struct Field {
    const char* name;
    Member Object::*member;
};
template <class Object, class Member>
Field(const char*, Member Object::*) -> Field<Object, Member>;

// The table of a type: `name` (the type's name, as texts and JSON errors give it) and
// `fields`, a tuple of Field in declared order.
template <class T>
struct Fields;

template <>
struct Fields<math::Vector3> {
    static constexpr std::string_view name = "Vector3";
    static constexpr std::tuple fields{Field{"x", &math::Vector3::x}, Field{"y", &math::Vector3::y},
                                       Field{"z", &math::Vector3::z}};
};

template <>
struct Fields<math::Quaternion> {
    static constexpr std::string_view name = "Quaternion";
    static constexpr std::tuple fields{
        Field{"w", &math::Quaternion::w}, Field{"x", &math::Quaternion::x},
        Field{"y", &math::Quaternion::y}, Field{"z", &math::Quaternion::z}};
};

template <>
struct Fields<math::Triangle> {
    static constexpr std::string_view name = "Triangle";
    static constexpr std::tuple fields{Field{"a", &math::Triangle::a},
                                       Field{"b", &math::Triangle::b},
                                       Field{"c", &math::Triangle::c}};
};

template <>
struct Fields<math::Plane> {
    static constexpr std::string_view name = "Plane";
    static constexpr std::tuple fields{Field{"normal", &math::Plane::normal},
                                       Field{"d", &math::Plane::d}};
};

template <>
struct Fields<math::MeshHit> {
    static constexpr std::string_view name = "MeshHit";
    static constexpr std::tuple fields{Field{"index", &math::MeshHit::index},
                                       Field{"point", &math::MeshHit::point},
                                       Field{"distance_squared", &math::MeshHit::distance_squared}};
};

template <>
struct Fields<math::SurfaceHit> {
    static constexpr std::string_view name = "SurfaceHit";
    static constexpr std::tuple fields{Field{"index", &math::SurfaceHit::index},
                                       Field{"z", &math::SurfaceHit::z}};
};

template <>
struct Fields<math::SegmentHit> {
    static constexpr std::string_view name = "SegmentHit";
    static constexpr std::tuple fields{Field{"index", &math::SegmentHit::index},
                                       Field{"t", &math::SegmentHit::t},
                                       Field{"point", &math::SegmentHit::point}};
};

template <>
struct Fields<position::GlobalXY> {
    static constexpr std::string_view name = "GlobalXY";
    static constexpr std::tuple fields{Field{"x", &position::GlobalXY::x},
                                       Field{"y", &position::GlobalXY::y}};
};

template <>
struct Fields<position::WorldPosition> {
    static constexpr std::string_view name = "WorldPosition";
    static constexpr std::tuple fields{
        Field{"landblock_id", &position::WorldPosition::landblock_id},
        Field{"coords", &position::WorldPosition::coords},
        Field{"rotation", &position::WorldPosition::rotation}};
};

template <>
struct Fields<position::CoordinateFrame> {
    static constexpr std::string_view name = "CoordinateFrame";
    static constexpr std::tuple fields{
        Field{"origin", &position::CoordinateFrame::origin},
        Field{"units_per_coordinate", &position::CoordinateFrame::units_per_coordinate}};
};

// The alternatives of WorldCoordinates: their JSON is their fields, their text the
// coordinate text.
template <>
struct Fields<position::WorldCoordinates::Indoor> {
    static constexpr std::string_view name = "WorldCoordinates::Indoor";
    static constexpr std::tuple fields{Field{"cell", &position::WorldCoordinates::Indoor::cell}};
};

template <>
struct Fields<position::WorldCoordinates::Outdoor> {
    static constexpr std::string_view name = "WorldCoordinates::Outdoor";
    static constexpr std::tuple fields{Field{"north", &position::WorldCoordinates::Outdoor::north},
                                       Field{"east", &position::WorldCoordinates::Outdoor::east},
                                       Field{"z", &position::WorldCoordinates::Outdoor::z}};
};

// The types with a table.
template <class T>
concept HasFields = requires {
    Fields<T>::fields;
};

}  // namespace brindlecot::text::detail
