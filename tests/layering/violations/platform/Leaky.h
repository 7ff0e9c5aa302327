#pragma once

#include "platform/Event.h"
#include <linux/input.h>
