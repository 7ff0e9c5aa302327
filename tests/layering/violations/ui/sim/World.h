#pragma once

#include "backends/posix/PosixFileSystem.h"
#include "backends/sim/SimPlatform.h"
