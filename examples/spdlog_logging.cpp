// SPDX-License-Identifier: MIT
// Logging positions through spdlog: brindlecot/fmt.hpp gives spdlog's {fmt} the
// library's formatters, so a position logs with its own text and no string is made
// for it.

#include <brindlecot/common.hpp>
#include <brindlecot/fmt.hpp>

#include <spdlog/spdlog.h>

int main() {
    using brindlecot::position::WorldPosition;

    const WorldPosition walked{0xA9B40019u, {84.0f, 207.0f, 94.0f}, {}};
    const WorldPosition arrived = walked.rebucket_outdoor_landblock();
    spdlog::set_pattern("%v");
    spdlog::info("arrived at {} ({})", arrived, arrived.global_xy());
}
