// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/sim/SimWorkspace.h"

namespace corvel {

// Decides each request from the scripted settings, records it, then tells the matching observer,
// so an observer finds the record already in place. Refused locations and applications leave no
// record and notify nobody, whereas failed launches do both.
bool SimWorkspace::openLocation(std::string_view url) {
    if (rejectLocations || url.empty()) return false;
    openedLocations.emplace_back(url);
    if (onOpenLocation) onOpenLocation(openedLocations.back());
    return true;
}

bool SimWorkspace::openApplication(std::string_view bundleIdentifier) {
    if (bundleIdentifier.empty() || missingApplications.contains(bundleIdentifier)) return false;
    openedApplications.emplace_back(bundleIdentifier);
    if (onOpenApplication) onOpenApplication(openedApplications.back());
    return true;
}

Status SimWorkspace::launchProcess(const std::string& executablePath,
                                   const std::vector<std::string>& arguments) {
    Launch launch{executablePath, arguments, false};
    Status status;
    // Checked before the scripted error, so a relative path such as "bin/tool" gets this message
    // even when launchError is set.
    if (executablePath.empty() || executablePath.front() != '/') {
        status =
            Status::failure("The executable path must be absolute: \"" + executablePath + "\"");
    } else if (launchError) {
        status = Status::failure(*launchError);
    }
    // Set before the record is stored, so onLaunch sees the outcome.
    launch.started = status.ok();
    launches.push_back(std::move(launch));
    if (onLaunch) onLaunch(launches.back());
    return status;
}

}  // namespace corvel
