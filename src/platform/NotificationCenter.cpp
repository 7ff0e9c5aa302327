// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/NotificationCenter.h"

namespace corvel {

Subscription NotificationCenter::addObserver(std::string_view name, Observer observer) {
    auto it = signals_.find(name);
    if (it == signals_.end()) {
        it = signals_.emplace(std::string(name), std::make_unique<Signal<UserInfo>>()).first;
    }
    return it->second->subscribe(std::move(observer));
}

void NotificationCenter::post(std::string_view name, const UserInfo& userInfo) {
    if (auto it = signals_.find(name); it != signals_.end()) it->second->emit(userInfo);
}

}  // namespace corvel
