// SPDX-License-Identifier: MIT
// The landblock arithmetic and the identifier text in constant expressions: the
// examples are evaluated by the compiler (static_assert), and a table of positions
// evaluated at compile time must match the same functions run at run time bit for bit.

#include "bits.hpp"
#include "special_floats.hpp"
#include "test_main.hpp"

#include <brindlecot/detail/text_writers.hpp>
#include <brindlecot/guid.hpp>
#include <brindlecot/position.hpp>
#include <brindlecot_runner/assertions.hpp>

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace brindlecot::position::constant_tests {
namespace {

using test_support::inf;
using test_support::nan;

constexpr WorldPosition at(std::uint32_t id, float x, float y, float z = 94.0f) {
    return {id, {x, y, z}, {}};
}

constexpr WorldPosition rebucketed(std::uint32_t id, float x, float y, float z = 94.0f) {
    return at(id, x, y, z).rebucket_outdoor_landblock();
}

constexpr WorldPosition normalized(WorldPosition p) {
    p.normalize_outdoor_cell();
    return p;
}

// The landblock examples, worked out by the compiler.
static_assert(rebucketed(0x860201ADu, 12.32f, -28.48f, 0.005f) ==
              at(0x860201ADu, 12.32f, -28.48f, 0.005f));
static_assert(rebucketed(0xA9B40019u, 84.0f, 7.1f) == at(0xA9B40019u, 84.0f, 7.1f));
static_assert(rebucketed(0xA9B40019u, 94.0f, 200.0f) == at(0xA9B50019u, 94.0f, 8.0f));
static_assert(rebucketed(0xA9B40019u, 84.0f, 207.0f) == at(0xA9B50019u, 84.0f, 15.0f));
static_assert(rebucketed(0xA9B40019u, -50.0f, -10.0f) == at(0xA8B30030u, 142.0f, 182.0f));
static_assert(rebucketed(0xA9B40019u, 500.0f, 10.0f, 0.0f) == at(0xABB40021u, 116.0f, 10.0f, 0.0f));
static_assert(rebucketed(0x01000000u, -10.0f, 5.0f) == at(0, 182.0f, 5.0f));
static_assert(normalized(at(0x016C0155u, 12.0f, -60.0f, 0.0f)) ==
              at(0x016C0155u, 12.0f, -60.0f, 0.0f));
static_assert(normalized(at(0xA9B40001u, 84.0f, 7.1f)).landblock_id == 0xA9B40019u);
static_assert(outdoor_cell(0.0f, 0.0f) == 0x01 && outdoor_cell(191.9999f, 191.9999f) == 0x40 &&
              outdoor_cell(nan, 200.0f) == 0x08);
static_assert(at(0x01000000u, 10.0f, 10.0f, 0.0f).global_xy() == GlobalXY{202.0f, 10.0f});
static_assert(at(0xFFFF0001u, 191.5f, 0.25f).global_xy() == GlobalXY{49151.5f, 48960.25f});

constexpr std::string_view text_of(const std::array<char, 10>& text) {
    return {text.data(), text.size()};
}
static_assert(text_of(text::detail::hex_text(0)) == "0x00000000");
static_assert(text_of(text::detail::hex_text(42)) == "0x0000002A");
static_assert(text_of(text::detail::hex_text(0xFFFFFFFFu)) == "0xFFFFFFFF");

// Positions that exercise every branch: unmoved, one and many steps either way,
// saturation at both edges, the clamp, becoming null, indoor, NaN and the infinities,
// subnormals, and large landblock offsets for global_xy.
constexpr std::array inputs{
    at(0xA9B40019u, 84.0f, 7.1f),         at(0xA9B40019u, 191.99998f, 192.0f),
    at(0xA9B40019u, -0.0f, -1e-30f),      at(0xA9B40019u, 5000.0f, -5000.0f),
    at(0xFE0A0001u, 1000.0f, 3.5f),       at(0x00FF0040u, -700.25f, 900.75f),
    at(0x01000000u, -10.0f, 5.0f),        at(0x05050005u, inf, -inf),
    at(0x05050005u, nan, 250.0f),         at(0x860201ADu, 12.32f, -28.48f),
    at(0x80800001u, 7.0e-45f, 191.9999f), at(0xFFFF0001u, 191.5f, 0.25f),
};

struct Results {
    WorldPosition rebucketed;
    WorldPosition normalized;
    GlobalXY global;
    std::uint16_t cell;
};

// clang evaluates no arithmetic that yields NaN in a constant expression, so global_xy
// is left out for NaN coordinates (the other operations only compare them).
constexpr bool has_nan(const WorldPosition& p) {
    return p.coords.x != p.coords.x || p.coords.y != p.coords.y;
}

constexpr Results results_of(const WorldPosition& p) {
    return {p.rebucket_outdoor_landblock(), normalized(p), has_nan(p) ? GlobalXY{} : p.global_xy(),
            outdoor_cell(p.coords.x, p.coords.y)};
}

constexpr auto compile_time_results = [] {
    std::array<Results, inputs.size()> out{};
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        out[i] = results_of(inputs[i]);
    }
    return out;
}();

using test_support::same_bits;

BRINDLECOT_CHECK(compile_time_and_run_time_bits_agree) {
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        // Read through a volatile pointer, so that the compiler cannot fold the run-time
        // call into a constant.
        const WorldPosition* volatile source = &inputs[i];
        const Results run_time = results_of(*source);
        const Results& compile_time = compile_time_results[i];
        BC_ASSERT(same_bits(run_time.rebucketed, compile_time.rebucketed), "rebucketed, input ", i);
        BC_ASSERT(same_bits(run_time.normalized, compile_time.normalized), "normalized, input ", i);
        BC_ASSERT(same_bits(run_time.global.x, compile_time.global.x) &&
                      same_bits(run_time.global.y, compile_time.global.y),
                  "global_xy, input ", i);
        BC_ASSERT_EQ(run_time.cell, compile_time.cell, "outdoor_cell, input ", i);
    }
}

constexpr std::array checks{
    BRINDLECOT_CHECK_ROW("position::constant::", compile_time_and_run_time_bits_agree),
};

}  // namespace
}  // namespace brindlecot::position::constant_tests

BRINDLECOT_TEST_PROGRAM(brindlecot::position::constant_tests::checks);
