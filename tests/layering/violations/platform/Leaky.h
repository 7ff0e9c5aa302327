// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <linux/input.h>
#include "platform/Event.h"
