// SPDX-License-Identifier: GPL-3.0-or-later
// A back end implements the seam; it never reaches the engines above it.
#include "core/scroll/ScrollEngine.h"
#include "platform/Clock.h"
