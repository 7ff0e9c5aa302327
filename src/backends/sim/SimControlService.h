// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "platform/ControlService.h"

namespace corvel {

// Records what the program published, as another program of the session would see it: each
// announced change in order. A test asks through `requests`, as another program would.
class SimControlService final : public ControlService {
  public:
    void setRequests(ControlRequests* handler) override { requests = handler; }

    void setEnabled(bool on) override { note(enabled, on, "Enabled"); }
    void setApplicationInForce(const std::string& id) override {
        note(applicationInForce, id, "ApplicationInForce");
    }
    void setApplicationFullScreen(bool fullScreen) override {
        note(applicationFullScreen, fullScreen, "ApplicationFullScreen");
    }
    void setProfileInForce(const std::string& name) override {
        note(profileInForce, name, "ProfileInForce");
    }
    void setPauseReason(const std::string& reason) override {
        note(pauseReason, reason, "PauseReason");
    }

    ControlRequests* requests = nullptr;
    bool enabled = false;
    std::string applicationInForce;
    bool applicationFullScreen = false;
    std::string profileInForce;
    std::string pauseReason;
    std::vector<std::string> announced;

  private:
    static std::string text(bool value) { return value ? "true" : "false"; }
    static std::string text(const std::string& value) { return value; }
    template <class T>
    void note(T& property, const T& value, const char* name) {
        if (property == value) return;
        property = value;
        announced.push_back(std::string(name) + "=" + text(value));
    }
};

}  // namespace corvel
