// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <utility>
#include <vector>

#include "platform/SetupCheck.h"

namespace corvel {

// The setup check as a test or a picture scripts it: the report it gives (empty, as on a
// system whose settings hold the permissions), at once or, with `answerLater`, when the test
// calls answer().
class SimSetupCheck : public SetupCheck {
  public:
    SetupReport report;
    bool answerLater = false;
    int runs = 0;

    void run(Done done) override {
        ++runs;
        if (answerLater) {
            waiting_.push_back(std::move(done));
            return;
        }
        done(report);
    }

    // Answers every run still waiting, with the report as it is now.
    void answer() {
        auto waiting = std::exchange(waiting_, {});
        for (auto& done : waiting)
            done(report);
    }
    bool waiting() const { return !waiting_.empty(); }

  private:
    std::vector<Done> waiting_;
};

}  // namespace corvel
