// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>

#include "app/AppContext.h"
#include "app/StatusBarControlling.h"
#include "platform/PlatformServices.h"

namespace corvel {

class AppDelegate;
class AppLanguage;
class AppState;
class L10n;
class TranslationTables;

// The one place that starts the program, whatever the platform: the desktop program and the
// replay tool both build one. It creates the language holder and the text lookup first (as the
// application description does before launch), then the delegate, whose launch creates the
// central state on the settings file and everything else in launch order.
class CorvelApp {
  public:
    using StatusBarFactory =
        std::function<std::shared_ptr<StatusBarControlling>(const AppContext&)>;

    struct Options {
        // Makes the status item at launch step 2; empty: the program runs without one.
        StatusBarFactory makeStatusBar;
        // Null: the tables shipped with the program, found at run time, in the platform's
        // wording.
        std::shared_ptr<const TranslationTables> tables;
        // The process's shared objects (AppState::shared, AppLanguage::shared, L10n::shared)
        // become this program's. Only one CorvelApp in a process may ask for it.
        bool registerShared = false;
        // Told of the central state as soon as it exists, before the tap can start: for
        // observers that must see the program from its first moment (the replay trace).
        std::function<void(const std::shared_ptr<AppState>&)> stateCreated;
    };

    CorvelApp(PlatformServices services, Options options);
    ~CorvelApp();
    CorvelApp(const CorvelApp&) = delete;
    CorvelApp& operator=(const CorvelApp&) = delete;

    AppLanguage& language() { return *language_; }
    const L10n& l10n() const { return *l10n_; }
    AppDelegate& delegate() { return *delegate_; }
    // The central state; null before launch().
    std::shared_ptr<AppState> state() const;

    // The application's three moments: finished launching, asked to reopen (always handled),
    // about to terminate.
    void launch();
    bool reopen();
    void terminate();

  private:
    std::shared_ptr<AppState> makeState();

    PlatformServices services_;
    Options options_;
    std::unique_ptr<AppLanguage> ownLanguage_;  // unless the shared holder is used
    AppLanguage* language_ = nullptr;
    std::unique_ptr<const L10n> ownL10n_;  // unless the shared lookup is used
    const L10n* l10n_ = nullptr;
    std::shared_ptr<AppDelegate> delegate_;
};

}  // namespace corvel
