#pragma once

#include "platform/posix/PosixFileSystem.h"
#include "platform/sim/SimPlatform.h"
