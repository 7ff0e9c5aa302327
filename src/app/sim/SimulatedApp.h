#pragma once

#include <memory>

#include "core/localization/AppLanguage.h"
#include "core/localization/L10n.h"
#include "core/localization/TranslationTables.h"
#include "core/persistence/PersistenceManager.h"
#include "models/AppState.h"
#include "platform/sim/SimPlatform.h"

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
};

}  // namespace corvel
