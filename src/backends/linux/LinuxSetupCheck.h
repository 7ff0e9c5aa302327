// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>

#include "backends/linux/LinuxSetupFacts.h"
#include "backends/linux/TaskMailbox.h"
#include "backends/linux/WorkerThread.h"
#include "platform/DescriptorWatcher.h"
#include "platform/SetupCheck.h"

namespace corvel {

// The setup check of the Linux program: the facts are gathered on a thread of its own (the
// broker's greeting and the calls to logind and polkit may take a moment) and judged into the
// report, which comes back on the main loop through its descriptor watcher. The checks, in the
// order a user mends them: the access broker, what it grants this session, uinput, the mice,
// the desktop.
class LinuxSetupCheck final : public SetupCheck {
  public:
    using Gather = std::function<LinuxSetupFacts()>;

    // `mainWatcher` belongs to the main loop, where `done` runs; `gather` runs on the check's
    // own thread.
    LinuxSetupCheck(DescriptorWatcher& mainWatcher, Gather gather);
    ~LinuxSetupCheck() override;
    LinuxSetupCheck(const LinuxSetupCheck&) = delete;
    LinuxSetupCheck& operator=(const LinuxSetupCheck&) = delete;

    void run(Done done) override;

    // The report the facts make: what each check finds, why, and its fix.
    static SetupReport judge(const LinuxSetupFacts& facts);

  private:
    Gather gather_;
    TaskMailbox toMain_;
    std::unique_ptr<DescriptorWatch> toMainWatch_;
    std::unique_ptr<WorkerThread> worker_;  // made at the first run; goes first
};

}  // namespace corvel
