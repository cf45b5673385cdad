#include "text/number_text.hpp"

#include <charconv>
#include <cmath>
#include <ostream>
#include <string>

namespace brindlecot::text {

ShortestFloat::ShortestFloat(float value) noexcept {
    if (std::isnan(value)) {
        constexpr std::string_view nan = "NaN";
        size_ = nan.copy(chars_.data(), nan.size());
        return;
    }
    // to_chars spells the infinities "inf" and "-inf" already.
    const auto result = std::to_chars(chars_.data(), chars_.data() + chars_.size(), value);
    size_ = static_cast<std::size_t>(result.ptr - chars_.data());
}

void append_fixed(std::string& out, float value, std::size_t decimals) {
    if (std::isnan(value)) {
        out += "NaN";
        return;
    }
    if (std::isinf(value)) {
        out += value < 0.0f ? "-inf" : "inf";
        return;
    }
    // The exact value of a float has at most 149 decimals (the smallest subnormal is
    // 2^-149) and 39 integer digits; every place past the 149th is a zero.
    constexpr std::size_t exact_decimals = 149;
    const std::size_t computed = decimals < exact_decimals ? decimals : exact_decimals;
    std::array<char, 1 + 39 + 1 + exact_decimals> chars{};
    const auto result = std::to_chars(chars.data(), chars.data() + chars.size(), value,
                                      std::chars_format::fixed, static_cast<int>(computed));
    out.append(chars.data(), result.ptr);
    out.append(decimals - computed, '0');
}

std::ostream& write_shortest(std::ostream& os, float value) {
    const ShortestFloat text{value};
    return os.write(text.view().data(), static_cast<std::streamsize>(text.view().size()));
}

}  // namespace brindlecot::text
