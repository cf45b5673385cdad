// SPDX-License-Identifier: MIT
#pragma once
// Forwards to the coordinate text's home in the position module, so that code including
// this header keeps compiling until 2.0.

#include <brindlecot/position/world_coordinates.hpp>
