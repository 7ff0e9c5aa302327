// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/sim/makePlatform.h"

namespace corvel::sim {

std::unique_ptr<SimPlatform> makePlatform() {
    return std::make_unique<SimPlatform>();
}

}  // namespace corvel::sim
