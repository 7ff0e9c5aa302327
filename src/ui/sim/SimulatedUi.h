#pragma once

#include <memory>

#include "core/appearance/AppAppearance.h"
#include "core/localization/AppLanguage.h"
#include "core/localization/L10n.h"
#include "core/localization/TranslationTables.h"
#include "core/permissions/PermissionsManager.h"
#include "core/persistence/PersistenceManager.h"
#include "models/AppState.h"
#include "platform/posix/PosixFileSystem.h"
#include "platform/sim/SimPlatform.h"
#include "ui/UiContext.h"

namespace corvel {

// The interface's world on the simulated platform, with the real translation tables: where the
// pictures, the interface tests and the interface benchmark start. Nothing of the user's own
// settings is read or written.
struct SimulatedUi {
    SimPlatform platform;
    AppLanguage language{platform.userDefaults};
    L10n l10n{language, platform.languages, TranslationTables::loadShipped(PosixFileSystem{})};
    AppAppearance appearance{platform.userDefaults};
    PermissionsManager permissions{platform.accessibility, platform.settingsLocations};
    std::shared_ptr<AppState> state = std::make_shared<AppState>(
        std::make_unique<PersistenceManager>(platform.fileSystem), platform.loginItems, l10n);

    UiContext context() {
        return {platform.services(), language, l10n, state, permissions, appearance};
    }
};

}  // namespace corvel
