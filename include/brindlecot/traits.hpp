#pragma once
// Event de-duplication.

namespace brindlecot::traits {}  // namespace brindlecot::traits
