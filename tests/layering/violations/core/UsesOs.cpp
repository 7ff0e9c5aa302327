#include <unistd.h>
#include <vector>
#include "backends/sim/SimClock.h"
#include "models/AppState.h"
