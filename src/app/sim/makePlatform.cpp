#include "app/sim/makePlatform.h"

namespace corvel::sim {

std::unique_ptr<SimPlatform> makePlatform() {
    return std::make_unique<SimPlatform>();
}

}  // namespace corvel::sim
