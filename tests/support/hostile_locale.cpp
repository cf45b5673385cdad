// SPDX-License-Identifier: MIT
#include "hostile_locale.hpp"

#include <string>

namespace brindlecot::test_support {

namespace {

struct GroupingPunct : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\1"; }
};

}  // namespace

std::locale hostile_locale() {
    // The locale owns the facet and deletes it with its last copy.
    return {std::locale::classic(), new GroupingPunct};
}

std::ostringstream hostile_stream() {
    std::ostringstream os;
    os.imbue(hostile_locale());
    return os;
}

}  // namespace brindlecot::test_support
