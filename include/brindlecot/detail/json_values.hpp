// SPDX-License-Identifier: MIT
#pragma once
// What json.hpp is made of: each value type's fields by name (its field table), the rules
// for floats and unsigned integers, and errors that name the path of the value that broke
// a rule.

#include <brindlecot/detail/fields.hpp>
#include <brindlecot/detail/float_evaluation.hpp>
#include <brindlecot/detail/number_reading.hpp>

#include <brindlecot/guid.hpp>
#include <brindlecot/position/world_coordinates.hpp>

#include <nlohmann/json.hpp>

#include <bit>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>

namespace brindlecot::text::detail {

// The nlohmann::basic_json types served (json and ordered_json among them): numbers kept
// as double, strings as std::string.
template <class Json>
concept JsonDocument = std::same_as<typename Json::number_float_t, double> &&
    std::same_as<typename Json::string_t, std::string> &&
    std::same_as<typename Json::number_unsigned_t, std::uint64_t> &&
    std::same_as<typename Json::number_integer_t, std::int64_t>;

// The value types written as JSON objects of their fields: those with a field table
// (fields.hpp), whose name errors give and whose fields are the object's keys in
// declared order.
template <class T>
concept JsonObjectType = HasFields<T>;

// Every type json.hpp serves: the objects above, WorldCoordinates (an object with one
// key, "indoor" or "outdoor") and Guid (a bare number).
template <class T>
concept JsonValueType =
    JsonObjectType<T> || std::same_as<T, position::WorldCoordinates> || std::same_as<T, guid::Guid>;

template <JsonValueType T>
inline constexpr std::string_view json_type_name = [] {
    if constexpr (JsonObjectType<T>) {
        return Fields<T>::name;
    } else if constexpr (std::same_as<T, position::WorldCoordinates>) {
        return std::string_view("WorldCoordinates");
    } else {
        return std::string_view("Guid");
    }
}();

// Tells the optimizer that `value` is read here, before it is assigned. GCC 12 sums up a
// function that assigns a whole argument on every normal return as one that overwrites it
// on every call, throwing or not, and drops a caller's earlier store to the argument as
// dead (-fipa-modref with dead store elimination): a throw then leaves the caller's
// variable with whatever the stack held. A read first keeps that store.
template <class T>
void read_before_assigning(const T& value) noexcept {
#if defined(__GNUC__)
    asm("" : : "m"(value));
#else
    static_cast<void>(value);
#endif
}

// Where the value being read lies: the type asked for, then the keys down to the value.
// It lives on the stack while reading and is spelled out only for an error.
struct JsonPath {
    const JsonPath* parent = nullptr;
    std::string_view name;  // the type at the root, a key below it

    [[nodiscard]] JsonPath operator/(std::string_view key) const noexcept { return {this, key}; }

    // "WorldPosition at /coords/x", or "WorldPosition" for the value asked for itself.
    [[nodiscard]] std::string spelled() const {
        std::string pointer;
        const JsonPath* at = this;
        for (; at->parent != nullptr; at = at->parent) {
            pointer.insert(0, at->name);
            pointer.insert(0, 1, '/');
        }
        return pointer.empty() ? std::string(at->name) : std::string(at->name) + " at " + pointer;
    }
};

// The value in an error: numbers and short strings as JSON, anything else by its kind.
template <JsonDocument Json>
[[nodiscard]] std::string json_shown(const Json& j) {
    constexpr std::size_t longest_string_shown = 40;
    if (j.is_number() || j.is_boolean() ||
        (j.is_string() &&
         j.template get_ref<const std::string&>().size() <= longest_string_shown)) {
        return j.dump();
    }
    return j.type_name();
}

template <JsonDocument Json>
[[noreturn]] void json_wrong_type(const Json& j, const JsonPath& path, std::string_view expected) {
    throw Json::type_error::create(
        302, path.spelled() + ": must be " + std::string(expected) + ", but is " + json_shown(j),
        &j);
}

template <JsonDocument Json>
[[noreturn]] void json_out_of_range(const Json& j, const JsonPath& path, std::string_view range) {
    throw Json::out_of_range::create(
        406, path.spelled() + ": " + j.dump() + " is out of range (" + std::string(range) + ")",
        &j);
}

// A float as JSON: the double nearest to its shortest digits, NaN and the infinities as
// the strings "NaN", "inf" and "-inf". Told apart by their bits, which no flag of the
// including program (-ffinite-math-only) can fold away.
template <JsonDocument Json>
[[nodiscard]] Json float_json(float value) {
    const auto bits = std::bit_cast<std::uint32_t>(value);
    if ((bits & 0x7F800000u) != 0x7F800000u) {
        return text::detail::json_double(value);
    }
    if ((bits & 0x007FFFFFu) != 0) {
        return "NaN";
    }
    return (bits >> 31) != 0 ? "-inf" : "inf";
}

// The least double that rounds to a float past the largest one: the midpoint between
// the largest float and 2^128, which rounds to the even 2^128.
inline constexpr double float_overflow = 0x1.ffffffp127;

template <JsonDocument Json>
[[nodiscard]] float read_float(const Json& j, const JsonPath& path) {
    if (j.is_number_float()) {
        const double value = j.template get<double>();
        // An infinite double, which only code can put there (JSON text has none), stays
        // infinite; a finite one must not round to infinity.
        const bool infinite =
            (std::bit_cast<std::uint64_t>(value) & 0x7FFFFFFFFFFFFFFFu) == 0x7FF0000000000000u;
        if (!infinite && (value >= float_overflow || value <= -float_overflow)) {
            json_out_of_range(j, path, "a float, at most 3.4028235e38 in magnitude");
        }
        // Rounded once more, as the text's digits were rounded to this double.
        return static_cast<float>(value);
    }
    // Every 64-bit integer lies within the range of a float.
    if (j.is_number_unsigned()) {
        return static_cast<float>(j.template get<std::uint64_t>());
    }
    if (j.is_number_integer()) {
        return static_cast<float>(j.template get<std::int64_t>());
    }
    if (j.is_string()) {
        const auto& text = j.template get_ref<const std::string&>();
        if (text == "NaN") {
            return std::numeric_limits<float>::quiet_NaN();
        }
        if (text == "inf") {
            return std::numeric_limits<float>::infinity();
        }
        if (text == "-inf") {
            return -std::numeric_limits<float>::infinity();
        }
    }
    json_wrong_type(j, path, R"(a number, "NaN", "inf" or "-inf")");
}

// An unsigned integer of at most `max`; with `hex_text`, also an identifier's text such
// as "0xA9B40019" (what parse_guid reads).
template <JsonDocument Json>
[[nodiscard]] std::uint64_t read_unsigned(const Json& j, const JsonPath& path, std::uint64_t max,
                                          bool hex_text) {
    // Either kind of integer: nlohmann keeps one read from text as unsigned unless it is
    // negative, and one assigned from a signed type as signed.
    if (j.is_number_integer()) {
        const bool negative = !j.is_number_unsigned() && j.template get<std::int64_t>() < 0;
        const auto value = j.template get<std::uint64_t>();
        if (negative || value > max) {
            json_out_of_range(j, path, "0 to " + std::to_string(max));
        }
        return value;
    }
    if (hex_text) {
        if (j.is_string()) {
            if (const auto id = guid::parse_guid(j.template get_ref<const std::string&>())) {
                return id->value;
            }
        }
        json_wrong_type(j, path, R"(an unsigned integer or hexadecimal text such as "0xA9B40019")");
    }
    json_wrong_type(j, path, "an unsigned integer");
}

// The member `key` of an object, which must be there.
template <JsonDocument Json>
[[nodiscard]] const Json& json_member(const Json& object, const char* key, const JsonPath& path) {
    const auto found = object.find(key);
    if (found == object.end()) {
        throw Json::out_of_range::create(403, (path / key).spelled() + ": key not found", &object);
    }
    return *found;
}

template <JsonDocument Json>
void require_json_object(const Json& j, const JsonPath& path) {
    if (!j.is_object()) {
        json_wrong_type(j, path, "an object");
    }
}

// A value of one of the types above (or of their fields) as JSON.
template <JsonDocument Json, class T>
[[nodiscard]] Json to_json_value(const T& value) {
    if constexpr (std::same_as<T, float>) {
        return float_json<Json>(value);
    } else if constexpr (std::is_unsigned_v<T>) {
        return Json(value);
    } else if constexpr (JsonObjectType<T>) {
        Json object = Json::object();
        std::apply(
            [&](const auto&... field) {
                ((object[field.name] = to_json_value<Json>(value.*field.member)), ...);
            },
            Fields<T>::fields);
        return object;
    } else if constexpr (std::same_as<T, position::WorldCoordinates>) {
        Json object = Json::object();
        if (const auto* indoor = std::get_if<position::WorldCoordinates::Indoor>(&value.value)) {
            object["indoor"] = to_json_value<Json>(*indoor);
        } else {
            object["outdoor"] =
                to_json_value<Json>(std::get<position::WorldCoordinates::Outdoor>(value.value));
        }
        return object;
    } else {
        static_assert(std::same_as<T, guid::Guid>);
        return Json(value.value);
    }
}

// A value of one of the types above (or of their fields) read from JSON, with `path`
// for its errors. The landblock identifier (the one 32-bit field) is read from
// hexadecimal text too.
template <class T, JsonDocument Json>
[[nodiscard]] T read_json(const Json& j, const JsonPath& path) {
    if constexpr (std::same_as<T, float>) {
        return read_float(j, path);
    } else if constexpr (std::is_unsigned_v<T>) {
        constexpr bool identifier = std::same_as<T, std::uint32_t>;
        return static_cast<T>(read_unsigned(j, path, std::numeric_limits<T>::max(), identifier));
    } else if constexpr (JsonObjectType<T>) {
        require_json_object(j, path);
        T value{};
        std::apply(
            [&](const auto&... field) {
                ((value.*field.member =
                      read_json<std::remove_cvref_t<decltype(value.*field.member)>>(
                          json_member(j, field.name, path), path / field.name)),
                 ...);
            },
            Fields<T>::fields);
        return value;
    } else if constexpr (std::same_as<T, position::WorldCoordinates>) {
        using position::WorldCoordinates;
        require_json_object(j, path);
        const auto indoor = j.find("indoor");
        const auto outdoor = j.find("outdoor");
        const bool has_indoor = indoor != j.end();
        const bool has_outdoor = outdoor != j.end();
        if (!has_indoor && !has_outdoor) {
            throw Json::out_of_range::create(
                403, path.spelled() + R"(: key "indoor" or "outdoor" not found)", &j);
        }
        if (has_indoor && has_outdoor) {
            throw Json::type_error::create(
                302, path.spelled() + R"(: has both "indoor" and "outdoor", where one belongs)",
                &j);
        }
        if (has_indoor) {
            return WorldCoordinates{read_json<WorldCoordinates::Indoor>(*indoor, path / "indoor")};
        }
        return WorldCoordinates{read_json<WorldCoordinates::Outdoor>(*outdoor, path / "outdoor")};
    } else {
        static_assert(std::same_as<T, guid::Guid>);
        return guid::Guid{static_cast<std::uint32_t>(
            read_unsigned(j, path, std::numeric_limits<std::uint32_t>::max(), true))};
    }
}

}  // namespace brindlecot::text::detail
