// Compiles only when the format string's spec is accepted: built once with an accepted
// spec and once with a rejected one, which must fail at compile time.

#if BRINDLECOT_WITH_FMT
#include <brindlecot/fmt.hpp>
namespace formatting = fmt;
#else
#include <brindlecot/format.hpp>
namespace formatting = std;
#endif

#include <string>

std::string formatted(brindlecot::guid::Guid guid) {
    return formatting::format(BRINDLECOT_SPEC, guid);
}
