// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/InputLoop.h"
#include "platform/Signal.h"
#include "platform/Workspace.h"

namespace corvel {

// The workspace as code on the input loop sees it: requests are handed to the main loop's
// workspace, whose outcome is reported there (a request only fails here when it cannot be
// handed over), and its activations are relayed back to the input loop.
class RelayedWorkspace final : public Workspace {
  public:
    RelayedWorkspace(Workspace& main, InputLoop& loop)
        : main_(main), loop_(loop), relay_(main.applicationActivated().subscribe([this] {
              loop_.perform([this] { activated_.emit(); });
          })) {}

    bool openLocation(std::string_view url) override {
        loop_.performOnMain([this, url = std::string(url)] { (void)main_.openLocation(url); });
        return true;
    }
    bool openApplication(std::string_view bundleIdentifier) override {
        loop_.performOnMain(
            [this, id = std::string(bundleIdentifier)] { (void)main_.openApplication(id); });
        return true;
    }
    Status launchProcess(const std::string& executablePath,
                         const std::vector<std::string>& arguments) override {
        loop_.performOnMain([this, executablePath, arguments] {
            (void)main_.launchProcess(executablePath, arguments);
        });
        return Status::success();
    }
    Signal<>& applicationActivated() override { return activated_; }

  private:
    Workspace& main_;
    InputLoop& loop_;
    Signal<> activated_;  // input loop
    Subscription relay_;  // main loop
};

}  // namespace corvel
