#pragma once
// Number text shared by the library's debug and display texts. Nothing here looks at
// a stream's state or the locale.

#include <array>
#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>

namespace brindlecot::text {

// The shortest decimal text that reads back to the same float ("1.5", "-2", "1e+10"),
// with NaN written "NaN" and the infinities "inf" and "-inf".
class ShortestFloat {
public:
    explicit ShortestFloat(float value) noexcept;
    [[nodiscard]] std::string_view view() const noexcept { return {chars_.data(), size_}; }

private:
    std::array<char, 32> chars_{};
    std::size_t size_ = 0;
};

// Writes the shortest text of `value` unformatted.
std::ostream& write_shortest(std::ostream& os, float value);

// Appends `value` as a fixed-point decimal with exactly `decimals` places: the exact
// value of the float rounded to that many places, halves to even. The minus sign
// follows the sign bit (-0.03 with one decimal is "-0.0"); NaN is "NaN", the
// infinities "inf" and "-inf". Any number of places renders.
void append_fixed(std::string& out, float value, std::size_t decimals);

}  // namespace brindlecot::text
