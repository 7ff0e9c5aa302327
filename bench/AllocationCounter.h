// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace corvel::bench {

// Counts heap allocations made by this process (operator new is replaced in the .cpp).
std::uint64_t allocationCount();
// Those made by the calling thread.
std::uint64_t threadAllocationCount();

}  // namespace corvel::bench
