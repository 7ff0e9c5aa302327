// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CorvelApp.h"

#include "app/AppDelegate.h"
#include "core/localization/AppLanguage.h"
#include "core/localization/L10n.h"
#include "core/localization/TranslationTables.h"
#include "core/persistence/PersistenceManager.h"
#include "models/AppState.h"

namespace corvel {

CorvelApp::CorvelApp(PlatformServices services, Options options)
    : services_(services), options_(std::move(options)) {
    auto tables = options_.tables
                      ? options_.tables
                      : TranslationTables::loadShipped(services_.fileSystem, services_.wording);
    if (options_.registerShared) {
        language_ = &AppLanguage::shared(&services_.userDefaults);
        l10n_ = &L10n::shared(&services_.languages, std::move(tables));
    } else {
        ownLanguage_ = std::make_unique<AppLanguage>(services_.userDefaults);
        language_ = ownLanguage_.get();
        ownL10n_ = std::make_unique<const L10n>(*language_, services_.languages, std::move(tables));
        l10n_ = ownL10n_.get();
    }

    AppDelegate::StatusBarFactory makeStatusBar;
    if (options_.makeStatusBar) {
        makeStatusBar = [this](const std::shared_ptr<AppState>& state,
                               PermissionsManager& permissions) {
            return options_.makeStatusBar(
                AppContext{services_, *language_, *l10n_, state, permissions});
        };
    }
    delegate_ = std::make_shared<AppDelegate>(
        services_, *l10n_, [this] { return makeState(); }, std::move(makeStatusBar));
}

CorvelApp::~CorvelApp() = default;

std::shared_ptr<AppState> CorvelApp::makeState() {
    auto persistence =
        std::make_unique<PersistenceManager>(services_.fileSystem, services_.fileSaver);
    auto defaults = DeviceProfile::defaultsFor(services_.profileDefaults);
    auto state = options_.registerShared
                     ? AppState::createShared(std::move(persistence), services_.loginItems, *l10n_,
                                              std::move(defaults))
                     : std::make_shared<AppState>(std::move(persistence), services_.loginItems,
                                                  *l10n_, std::move(defaults));
    if (options_.stateCreated) options_.stateCreated(state);
    return state;
}

std::shared_ptr<AppState> CorvelApp::state() const {
    return delegate_->appState();
}

void CorvelApp::launch() {
    delegate_->applicationDidFinishLaunching();
}

bool CorvelApp::reopen() {
    return delegate_->applicationShouldHandleReopen();
}

void CorvelApp::terminate() {
    delegate_->applicationWillTerminate();
}

}  // namespace corvel
