// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Accessibility.h"

namespace corvel {

// Permission answers that a test flips at will. The simulated world starts with both granted;
// a prompt never changes an answer, it is only counted.
class SimAccessibility : public Accessibility {
  public:
    bool isTrusted(bool prompt) override {
        ++trustQueries;
        if (prompt) ++promptRequests;
        return trusted;
    }
    bool preflightListenEventAccess() override {
        ++listenQueries;
        return listenEventAccess;
    }

    bool trusted = true;
    bool listenEventAccess = true;

    int trustQueries = 0;
    int promptRequests = 0;
    int listenQueries = 0;
};

}  // namespace corvel
