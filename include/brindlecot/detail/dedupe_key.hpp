// SPDX-License-Identifier: MIT
#pragma once
// What dedupe_events asks of an event type, taken apart.

#include <brindlecot/detail/float_evaluation.hpp>

#include <optional>

namespace brindlecot::traits::detail {

// T of std::optional<T>; no `type` for anything else.
template <class T>
struct optional_value {};
template <class T>
struct optional_value<std::optional<T>> {
    using type = T;
};

}  // namespace brindlecot::traits::detail
