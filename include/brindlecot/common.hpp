// SPDX-License-Identifier: MIT
#pragma once
// Everything of brindlecot_common.

#include <brindlecot/detail/float_evaluation.hpp>

#include <brindlecot/guid.hpp>
#include <brindlecot/math.hpp>
#include <brindlecot/position.hpp>
#include <brindlecot/position/coordinate_frame.hpp>
#include <brindlecot/sequence.hpp>
#include <brindlecot/traits.hpp>
#include <brindlecot/version.hpp>
