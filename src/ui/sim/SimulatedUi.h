// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

#include "backends/posix/PosixFileSystem.h"
#include "backends/sim/SimPlatform.h"
#include "core/appearance/AppAppearance.h"
#include "core/localization/AppLanguage.h"
#include "core/localization/L10n.h"
#include "core/localization/TranslationTables.h"
#include "core/permissions/PermissionsManager.h"
#include "core/persistence/PersistenceManager.h"
#include "models/AppState.h"
#include "ui/UiContext.h"
#include "ui/sim/ScriptedFileChooser.h"

namespace corvel {

// The interface's world on the simulated platform, with the real translation tables: where the
// pictures, the interface tests and the interface benchmark start. Nothing of the user's own
// settings is read or written.
struct SimulatedUi {
    // In a desktop's wording, its permissions are explained by the guide installed with the
    // program and its login items open its startup applications, as on that desktop.
    explicit SimulatedUi(Wording wording = Wording::standard)
        : SimulatedUi(makePlatform(wording)) {}

  private:
    explicit SimulatedUi(std::unique_ptr<SimPlatform> made)
        : ownedPlatform(std::move(made)), platform(*ownedPlatform) {}

  public:
    std::unique_ptr<SimPlatform> ownedPlatform;
    SimPlatform& platform;
    AppLanguage language{platform.userDefaults};
    L10n l10n{language, platform.languages,
              TranslationTables::loadShipped(PosixFileSystem{}, platform.wording)};
    AppAppearance appearance{platform.userDefaults};
    PermissionsManager permissions{platform.accessibility, platform.settingsLocations,
                                   &platform.setupCheck};
    std::shared_ptr<AppState> state = std::make_shared<AppState>(
        std::make_unique<PersistenceManager>(platform.fileSystem), platform.loginItems, l10n,
        DeviceProfile::defaultsFor(platform.profileDefaults));
    ScriptedFileChooser fileChooser;

    static std::unique_ptr<SimPlatform> makePlatform(Wording wording) {
        auto made = std::make_unique<SimPlatform>();
        made->wording = wording;
        if (wording != Wording::standard) {
            const PosixFileSystem installed;
            for (const char* code : {"en", "es"}) {
                const std::string name =
                    std::string("linux-permissions") +
                    (std::string_view(code) == "en" ? "" : "." + std::string(code)) + ".md";
                if (auto page = installed.documentation(name))
                    made->permissionGuide.pages[code] = *page;
            }
            made->settingsLocations.place = LoginItemsPlace::startupApplications;
            made->profileDefaults = ProfileDefaults::linuxDesktop();
        }
        return made;
    }

    UiContext context() {
        return {platform.services(), language, l10n, state, permissions, appearance, &fileChooser};
    }
};

}  // namespace corvel
