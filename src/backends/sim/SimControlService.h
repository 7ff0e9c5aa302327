#pragma once

#include <string>
#include <vector>

#include "platform/ControlService.h"

namespace corvel {

// Records what the program published, as another program of the session would see it: each
// announced change in order.
class SimControlService final : public ControlService {
  public:
    void setApplicationInForce(const std::string& id) override {
        if (id == applicationInForce) return;
        applicationInForce = id;
        announced.push_back("ApplicationInForce=" + id);
    }

    void setApplicationFullScreen(bool fullScreen) override {
        if (fullScreen == applicationFullScreen) return;
        applicationFullScreen = fullScreen;
        announced.push_back(std::string("ApplicationFullScreen=") +
                            (fullScreen ? "true" : "false"));
    }

    std::string applicationInForce;
    bool applicationFullScreen = false;
    std::vector<std::string> announced;
};

}  // namespace corvel
