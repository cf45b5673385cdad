// SPDX-License-Identifier: MIT
// Compiles only when the format string's options are accepted: built once with accepted
// options and once with rejected ones, which must fail at compile time.

#if BRINDLECOT_WITH_FMT
#include <brindlecot/fmt.hpp>
namespace formatting = fmt;
#else
#include <brindlecot/format.hpp>
namespace formatting = std;
#endif

#include <string>

std::string formatted(brindlecot::guid::Guid guid) {
    return formatting::format(BRINDLECOT_FORMAT_OPTIONS, guid);
}
