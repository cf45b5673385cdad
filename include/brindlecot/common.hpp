#pragma once
// Everything of brindlecot_common.

#include <brindlecot/guid.hpp>
#include <brindlecot/math.hpp>
#include <brindlecot/position.hpp>
#include <brindlecot/sequence.hpp>
#include <brindlecot/traits.hpp>
