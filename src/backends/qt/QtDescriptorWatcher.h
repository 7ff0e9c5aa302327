// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/DescriptorWatcher.h"

namespace corvel {

// Readiness of file descriptors on Qt's event loop, through QSocketNotifier: level triggered,
// so a descriptor with data left is reported again on a later turn.
class QtDescriptorWatcher : public DescriptorWatcher {
  public:
    std::unique_ptr<DescriptorWatch> watchReadable(int fd, Callback onReadable) override;
};

}  // namespace corvel
