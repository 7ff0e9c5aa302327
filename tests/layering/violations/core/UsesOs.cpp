// SPDX-License-Identifier: GPL-3.0-or-later
#include <unistd.h>
#include <vector>
#include "backends/sim/SimClock.h"
#include "models/AppState.h"
