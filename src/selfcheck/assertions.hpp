#pragma once
// Transitional: the check API now lives in runner/assertions.hpp. Only the runner's own
// tests still include this header; remove it once they include the runner's directly.

#include "runner/assertions.hpp"

namespace brindlecot::selfcheck {
using namespace runner;
}  // namespace brindlecot::selfcheck
