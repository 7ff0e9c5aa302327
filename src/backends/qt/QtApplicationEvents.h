// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include "platform/NotificationCenter.h"

namespace corvel {

// Posts the application's own notifications on the main thread's notification centre: that
// the application became the active one. Also the door for other threads: `postFromAnyThread`
// hands a notification to the main thread, where every observer runs.
class QtApplicationEvents {
  public:
    explicit QtApplicationEvents(NotificationCenter& notifications);

    void postFromAnyThread(std::string name, NotificationCenter::UserInfo userInfo = {});

  private:
    NotificationCenter& notifications_;
    QObject context_;
};

}  // namespace corvel
