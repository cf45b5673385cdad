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

FixedFloat::FixedFloat(float value, std::size_t decimals) noexcept {
    if (std::isnan(value)) {
        constexpr std::string_view nan = "NaN";
        size_ = nan.copy(chars_.data(), nan.size());
        return;
    }
    const std::size_t stored_decimals =
        decimals < max_stored_decimals ? decimals : max_stored_decimals;
    // std::to_chars writes the exact binary value rounded to the places asked, exact
    // halves to even, whatever the locale; the infinities are "inf" and "-inf".
    const auto result = std::to_chars(chars_.data(), chars_.data() + chars_.size(), value,
                                      std::chars_format::fixed, static_cast<int>(stored_decimals));
    size_ = static_cast<std::size_t>(result.ptr - chars_.data());
    if (std::isfinite(value)) {
        trailing_zeros_ = decimals - stored_decimals;
    }
}

void FixedFloat::append_to(std::string& out) const {
    out.append(chars_.data(), size_);
    out.append(trailing_zeros_, '0');
}

void append_fixed(std::string& out, float value, std::size_t decimals) {
    FixedFloat{value, decimals}.append_to(out);
}

std::ostream& write_shortest(std::ostream& os, float value) {
    const ShortestFloat text{value};
    return os.write(text.view().data(), static_cast<std::streamsize>(text.view().size()));
}

}  // namespace brindlecot::text
