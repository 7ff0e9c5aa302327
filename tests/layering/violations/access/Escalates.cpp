// SPDX-License-Identifier: GPL-3.0-or-later
// The privileged broker must stay small: it reaches nothing of the program above the platform.
#include "backends/linux/access/AccessProtocol.h"
#include "core/eventtap/EventTapManager.h"
