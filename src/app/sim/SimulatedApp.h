// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <vector>

#include "backends/sim/SimPlatform.h"
#include "core/localization/AppLanguage.h"
#include "core/localization/L10n.h"
#include "core/localization/TranslationTables.h"
#include "core/persistence/PersistenceManager.h"
#include "core/routing/RoutingLink.h"
#include "models/AppState.h"

namespace corvel {

// The program's shared objects on the simulated platform: where every test world, benchmark
// and replay starts. Texts show their English keys (no translation tables are loaded).
struct SimulatedApp {
    SimPlatform platform;
    AppLanguage language{platform.userDefaults};
    L10n l10n{language, platform.languages, std::make_shared<TranslationTables>()};

    // A central state reading and writing the simulated settings file.
    std::shared_ptr<AppState> makeState() {
        return std::make_shared<AppState>(std::make_unique<PersistenceManager>(platform.fileSystem),
                                          platform.loginItems, l10n);
    }

    // What a router built on `state` routes by, kept in step with it as the delegate keeps it.
    std::shared_ptr<RoutingState> routingOf(const std::shared_ptr<AppState>& state) {
        links_.push_back(std::make_unique<RoutingLink>(state, platform.inputLoop));
        return links_.back()->routing();
    }

    // Drops what routingOf made: once the callers' references go too, the routers find their
    // state gone.
    void forgetRouting() { links_.clear(); }

  private:
    std::vector<std::unique_ptr<RoutingLink>> links_;
};

}  // namespace corvel
