// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

#include "core/appearance/AppAppearance.h"
#include "core/localization/AppLanguage.h"
#include "core/localization/L10n.h"
#include "core/permissions/PermissionsManager.h"
#include "models/AppState.h"
#include "platform/PlatformServices.h"
#include "ui/settings/FileChooser.h"

namespace corvel {

// What every view model of the interface is built from. The state is held weakly: once it is
// gone the view models show nothing live and edit nothing.
struct UiContext {
    PlatformServices services;
    AppLanguage& language;
    const L10n& l10n;
    std::weak_ptr<AppState> state;
    PermissionsManager& permissions;
    AppAppearance& appearance;
    // Asks for the files of an export and an import; none: the page cannot offer them.
    FileChooser* fileChooser = nullptr;
};

}  // namespace corvel
