// SPDX-License-Identifier: MIT
#pragma once
// Everything of brindlecot_common: every module and the text layer (text.hpp). The
// adapters for other libraries (fmt.hpp, format.hpp, json.hpp) are included on their own.

#include <brindlecot/detail/float_evaluation.hpp>

#include <brindlecot/guid.hpp>
#include <brindlecot/math.hpp>
#include <brindlecot/position.hpp>
#include <brindlecot/sequence.hpp>
#include <brindlecot/text.hpp>
#include <brindlecot/traits.hpp>
#include <brindlecot/version.hpp>
