// The privileged broker must stay small: it reaches nothing of the program above the platform.
#include "core/eventtap/EventTapManager.h"
#include "platform/linux/access/AccessProtocol.h"
