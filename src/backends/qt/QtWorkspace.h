// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Workspace.h"

namespace corvel {

// The desktop around the program, as far as Qt reaches: locations open through the desktop's
// URL handlers, processes start without a shell. Other applications are not visible to Qt, so
// opening one by identifier fails and the activation signal never fires.
class QtWorkspace : public Workspace {
  public:
    bool openLocation(std::string_view url) override;
    bool openApplication(std::string_view bundleIdentifier) override;
    Status launchProcess(const std::string& executablePath,
                         const std::vector<std::string>& arguments) override;
    Signal<>& applicationActivated() override { return applicationActivated_; }

  private:
    Signal<> applicationActivated_;
};

}  // namespace corvel
