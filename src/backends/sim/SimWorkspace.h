// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/Workspace.h"

namespace corvel {

// Records what the program asked of the desktop. Every application counts as installed unless
// listed in missingApplications.
class SimWorkspace : public Workspace {
  public:
    struct Launch {
        std::string executablePath;
        std::vector<std::string> arguments;
        bool started = false;
        friend bool operator==(const Launch&, const Launch&) = default;
    };

    bool openLocation(std::string_view url) override;
    bool openApplication(std::string_view bundleIdentifier) override;
    Status launchProcess(const std::string& executablePath,
                         const std::vector<std::string>& arguments) override;
    Signal<>& applicationActivated() override { return activated_; }

    // Another application comes to the front.
    void activateOtherApplication() { activated_.emit(); }

    // Scripting.
    std::set<std::string, std::less<>> missingApplications;
    bool rejectLocations = false;
    std::optional<std::string> launchError;  // every launch fails with this when set

    // Live observers of the records below.
    std::function<void(const Launch&)> onLaunch;
    std::function<void(const std::string& location)> onOpenLocation;
    std::function<void(const std::string& bundleIdentifier)> onOpenApplication;

    // Records, in order. Launch attempts are recorded whether they started or not.
    std::vector<std::string> openedLocations;
    std::vector<std::string> openedApplications;
    std::vector<Launch> launches;

  private:
    Signal<> activated_;
};

}  // namespace corvel
