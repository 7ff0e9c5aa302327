// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

#include "backends/sim/SimPlatform.h"

namespace corvel::sim {

// The simulated back end: a deterministic world on virtual time, driven by whoever holds it
// (a test, a benchmark, the replay tool).
std::unique_ptr<SimPlatform> makePlatform();

}  // namespace corvel::sim
