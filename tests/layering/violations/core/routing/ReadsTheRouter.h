// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The snapshot sits below the router that reads it, never the other way round.
#include "core/eventtap/EventTapManager.h"
