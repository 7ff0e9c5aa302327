// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "backends/posix/PosixFileSystem.h"
#include "backends/sim/SimPlatform.h"
