// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/ApplicationTracker.h"

namespace corvel {

// An application tracker the test scripts: each call reports at once, as a desktop's
// integration would after its reports were gathered on the main loop.
class SimApplicationTracker final : public ApplicationTracker {
  public:
    SimApplicationTracker() {
        status_.integration = TrackerStatus::Integration::none;
        status_.state = TrackerStatus::State::tracking;
    }

    const std::optional<TrackedApplication>& application() const override { return application_; }
    TrackerStatus status() const override { return status_; }
    Signal<>& changed() override { return changed_; }
    std::vector<TrackedApplication> installedApplications() override { return installed; }
    bool isRunning(const TrackedApplication& application) const override {
        return application.pid > 0 &&
               std::find(running.begin(), running.end(), application.pid) != running.end();
    }

    // The desktop reports another application (none: no window, or the integration went away).
    void report(std::optional<TrackedApplication> application) {
        application_ = std::move(application);
        changed_.emit();
    }
    void setStatus(TrackerStatus status) {
        status_ = std::move(status);
        if (!status_.tracking()) application_.reset();
        changed_.emit();
    }

    // What the desktop lists as installed, and the processes that run.
    std::vector<TrackedApplication> installed;
    std::vector<std::int64_t> running;

  private:
    std::optional<TrackedApplication> application_;
    TrackerStatus status_;
    Signal<> changed_;
};

}  // namespace corvel
