// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "ReplayCommand.h"
#include "ReplayTrace.h"
#include "app/CorvelApp.h"
#include "backends/sim/SimPlatform.h"
#include "platform/Log.h"

namespace corvel {
class AppState;
}  // namespace corvel

namespace corvel::replay {

// The whole program on the simulated platform, driven by a recording and traced as it goes.
// Lines that configure the world at time 0 come before the launch; the program launches at
// time 0 with the first other line (or at the end, for a recording of world lines only).
class ReplaySession {
  public:
    // `settings`: the contents of a settings file to start from, placed where the program
    // looks for its settings before it launches.
    ReplaySession(ReplayTrace& trace, std::optional<std::string> settings);
    ~ReplaySession();
    ReplaySession(const ReplaySession&) = delete;
    ReplaySession& operator=(const ReplaySession&) = delete;

    // Runs the world up to the line's time, then applies it. Throws RecordingError when the
    // line cannot be applied (a profile edit that is not a valid profile, an unknown mouse).
    void apply(const ReplayLine& line);
    // Terminates the program normally, at the current time, unless an end line did.
    void finish();
    bool ended() const { return ended_; }

    SimPlatform& platform() { return *platform_; }

  private:
    void launch();
    void terminate();
    void applyToWorld(const Command& command, std::size_t lineNumber);
    void applyToProgram(const Command& command, std::size_t lineNumber);
    double now() const { return platform_->clock.now(); }

    ReplayTrace& trace_;
    std::unique_ptr<SimPlatform> platform_;
    // Started at launch, the way the desktop program starts.
    std::unique_ptr<CorvelApp> app_;
    std::shared_ptr<AppState> state_;
    Subscription tapObserver_;
    std::map<std::string, std::shared_ptr<SimHidDevice>, std::less<>> mice_;
    Log::Sink previousSink_;
    bool launched_ = false;
    bool ended_ = false;
};

}  // namespace corvel::replay
