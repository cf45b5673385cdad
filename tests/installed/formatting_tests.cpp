// SPDX-License-Identifier: MIT
// The formatters of the installed package, {fmt} (fmt.hpp) or std::format (format.hpp)
// as BRINDLECOT_WITH_FMT says: the text of every type equals its operator<< text, the
// standard fill, align, width and precision change nothing, any other option is an error,
// and formatting into a reserved buffer allocates nothing (operator new is counted).
// Built as an outside project against an install; prints each failure and exits
// non-zero on any.

#include <brindlecot/common.hpp>

#if BRINDLECOT_WITH_FMT
#include <brindlecot/fmt.hpp>
namespace formatting = fmt;
#else
#include <brindlecot/format.hpp>
namespace formatting = std;
#endif

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <limits>
#include <new>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::atomic<long> allocations{0};

}  // namespace

void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc{};
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using namespace brindlecot;
using position::WorldCoordinates;

int failures = 0;

void expect(bool ok, std::string_view what, const std::string& got, const std::string& want) {
    if (!ok) {
        ++failures;
        std::printf("FAILED %.*s\n  got:  %s\n  want: %s\n", static_cast<int>(what.size()),
                    what.data(), got.c_str(), want.c_str());
    }
}

template <class T>
std::string streamed(const T& value) {
    std::ostringstream os;
    os << value;
    return os.str();
}

// Checks one value against its operator<< text under all accepted options, and that
// formatting it into a reserved buffer 100 times allocates nothing.
template <class T>
void check_value(std::string_view what, const T& value) {
    const std::string want = streamed(value);
    const std::string texts[] = {
        formatting::format("{}", value),          formatting::format("{:>60}", value),
        formatting::format("{:.3}", value),       formatting::format("{:*^80.12}", value),
        formatting::format("{:<1}", value),       formatting::format("{:é>70}", value),
        formatting::format("{:€>10}", value),     formatting::format("{:𝄞^12.3}", value),
        formatting::format("[{0}|{0:5}]", value),
    };
    for (std::size_t i = 0; i + 1 < std::size(texts); ++i) {
        expect(texts[i] == want, what, texts[i], want);
    }
    const std::string twice = "[" + want + "|" + want + "]";
    expect(texts[std::size(texts) - 1] == twice, what, texts[std::size(texts) - 1], twice);

#if BRINDLECOT_WITH_FMT
    fmt::memory_buffer out;
    out.reserve(64 * 1024);
    const long before = allocations.load();
    for (int i = 0; i < 100; ++i) {
        fmt::format_to(std::back_inserter(out), "{}", value);
    }
    const long made = allocations.load() - before;
    const std::string written(out.data(), out.size());
#else
    std::string written;
    written.reserve(64 * 1024);
    const long before = allocations.load();
    for (int i = 0; i < 100; ++i) {
        std::format_to(std::back_inserter(written), "{}", value);
    }
    const long made = allocations.load() - before;
#endif
    expect(made == 0, what, std::to_string(made) + " allocations", "none");
    std::string hundred;
    for (int i = 0; i < 100; ++i) {
        hundred += want;
    }
    expect(written == hundred, what, written.substr(0, 200), "the text 100 times");
}

// Options that ask for something a fixed text cannot do. Checked at run time here; that
// a literal one does not compile is tested by the build (compile_time_options.cpp).
void check_rejected_options() {
    const position::WorldPosition p{};
    for (const std::string_view options : {"{:d}", "{:+}", "{:#}", "{:08}", "{:L}", "{:.}", "{:.x}",
                                           "{:<<<}", "{:{}}", "{:x<5d}", "{:{<5}"}) {
        std::string got = "no error";
        try {
            got = formatting::vformat(options, formatting::make_format_args(p));
        } catch (const formatting::format_error&) {
            continue;
        }
        expect(false, options, got, "a format error");
    }
}

}  // namespace

int main() {
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();
    const math::Vector3 v{1.5f, -2.0f, 1e10f};
    const math::Quaternion q{0.70710677f, 0.0f, -0.0f, 0.70710677f};
    const math::Triangle t{{0, 0, 0}, {1, 1, 0}, {nan, -inf, 3.25f}};
    const math::Plane plane{{0, 0, 1}, -7.5f};
    const position::WorldPosition p{0xA9B40019u, {84.0f, 7.1f, 94.0f}, q};
    const position::GlobalXY xy = p.global_xy();

    check_value("Vector3", v);
    check_value("Quaternion", q);
    check_value("Triangle", t);
    check_value("Plane", plane);
    check_value("GlobalXY", xy);
    check_value("WorldPosition", p);
    check_value("WorldCoordinates outdoor",
                WorldCoordinates{WorldCoordinates::Outdoor{-33.55f, 72.75f, -0.0f}});
    check_value("WorldCoordinates outdoor, large",
                WorldCoordinates{WorldCoordinates::Outdoor{3.0e38f, -inf, nan}});
    check_value("WorldCoordinates indoor", WorldCoordinates{WorldCoordinates::Indoor{0x01AD}});
    check_value("IndoorCoordinates", position::IndoorCoordinates{0x01AD});
    check_value("OutdoorCoordinates", position::OutdoorCoordinates{-33.55f, 72.75f, -0.0f});
    check_value("CoordinateFrame", position::CoordinateFrame{{24576.0f, 24576.0f}, 10.0f});
    check_value("MeshHit", math::MeshHit{3, {1.0f, nan, -0.0f}, 2.25f});
    check_value("SurfaceHit", math::SurfaceHit{3, -0.0f});
    check_value("SegmentHit", math::SegmentHit{3, 0.5f, {1.0f, nan, -0.0f}});
    check_value("Guid", guid::Guid{42});
    check_rejected_options();

    std::printf("%s: %d failed\n", BRINDLECOT_WITH_FMT ? "fmt" : "std::format", failures);
    return failures == 0 ? 0 : 1;
}
