// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/Signal.h"

namespace corvel {

// In-process notifications by name, with a small user-info dictionary of texts. Observers are
// called synchronously on the posting (main) thread.
class NotificationCenter {
  public:
    using UserInfo = std::map<std::string, std::string, std::less<>>;
    using Observer = std::function<void(const UserInfo&)>;

    // Posted by the platform whenever this application becomes the active one.
    static constexpr std::string_view applicationDidBecomeActive = "applicationDidBecomeActive";

    [[nodiscard]] Subscription addObserver(std::string_view name, Observer observer);
    void post(std::string_view name, const UserInfo& userInfo = {});

  private:
    std::map<std::string, std::unique_ptr<Signal<UserInfo>>, std::less<>> signals_;
};

}  // namespace corvel
