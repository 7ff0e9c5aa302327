// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>

#include "support/ListedWatcher.h"

namespace corvel::test {

// A main loop's descriptor watcher that the test drives: fire() runs every watch's callback,
// as a loop would when the descriptors had become readable.
class FakeDescriptorWatcher : public ListedWatcher {
  public:
    void fire() {
        for (const auto& entry : liveEntries()) {
            if (entry->active) entry->callback();
        }
    }

    std::size_t watchCount() { return liveEntries().size(); }
};

}  // namespace corvel::test
