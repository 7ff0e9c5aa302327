// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

#include "platform/PlatformServices.h"

namespace corvel {

class AppLanguage;
class AppState;
class L10n;
class PermissionsManager;

// What the interface is built from: handed to the status-item factory at launch, once the
// central state exists.
struct AppContext {
    PlatformServices services;
    AppLanguage& language;
    const L10n& l10n;
    std::shared_ptr<AppState> state;
    PermissionsManager& permissions;
};

}  // namespace corvel
