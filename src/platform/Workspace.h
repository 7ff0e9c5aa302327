// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/Result.h"
#include "platform/Signal.h"

namespace corvel {

// The desktop around the program: locations, applications, processes.
class Workspace {
  public:
    virtual ~Workspace() = default;

    // Hands a URL to the system. False when nothing accepted it; an unknown location of a
    // known scheme may still be accepted and do nothing.
    virtual bool openLocation(std::string_view url) = 0;

    // Opens the application with this bundle identifier. False when it is not installed.
    virtual bool openApplication(std::string_view bundleIdentifier) = 0;

    // Starts `executablePath` with `arguments` exactly as given, no shell in between, and
    // returns without waiting for it.
    virtual Status launchProcess(const std::string& executablePath,
                                 const std::vector<std::string>& arguments) = 0;

    // Fires on the main thread whenever another application comes to the front.
    virtual Signal<>& applicationActivated() = 0;
};

}  // namespace corvel
