// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/linux/GnomeBindingCache.h"

#include <utility>

#include "backends/linux/DesktopBindings.h"
#include "platform/DesktopAction.h"

namespace corvel {

namespace {

// Builds a complete map of bindings on the main loop and replaces bindings_ with it in one move,
// on the input loop whenever that is running, so lookups there need no lock. Lookup and refresh
// must form the map's key the same way, which is why both use this function.
std::string bindingKey(std::string_view schema, std::string_view key) {
    return std::string(schema) + ' ' + std::string(key);
}

}  // namespace

GnomeBindingCache::GnomeBindingCache(InputThread& inputThread,
                                     LinuxDesktopActions::BindingReader read)
    : inputThread_(inputThread), read_(std::move(read)) {}

void GnomeBindingCache::refresh() {
    std::map<std::string, std::vector<std::string>> bindings;
    for (const DesktopAction action : allDesktopActions) {
        if (const auto where = DesktopBindings::gnomeBinding(action))
            bindings[bindingKey(where->schema, where->key)] = read_(where->schema, where->key);
    }
    if (!inputThread_.isRunning()) {
        bindings_ = std::move(bindings);
        return;
    }
    // The lambda is mutable because a captured map is const otherwise and would be copied instead
    // of moved.
    inputThread_.perform(
        [this, bindings = std::move(bindings)]() mutable { bindings_ = std::move(bindings); });
}

std::vector<std::string> GnomeBindingCache::binding(std::string_view schema, std::string_view key) {
    inputThread_.performOnMain([this] { refresh(); });
    const auto found = bindings_.find(bindingKey(schema, key));
    // Returned by value, so a later refresh cannot change what the caller holds.
    return found == bindings_.end() ? std::vector<std::string>{} : found->second;
}

}  // namespace corvel
