#include <unistd.h>
#include <vector>
#include "platform/sim/SimClock.h"
#include "models/AppState.h"
