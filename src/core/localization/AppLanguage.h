// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

#include "core/localization/LanguageChoice.h"
#include "platform/Observable.h"
#include "platform/UserDefaults.h"

namespace corvel {

// The one holder of the interface language choice. Views observe `choice` and redraw; every
// assignment (even of the same value) is written to the user defaults after it is stored.
class AppLanguage {
  public:
    static constexpr std::string_view defaultsKey = "CorvelLanguage";

    // Reads the stored choice; writes nothing, so a first start leaves the defaults untouched
    // until the user picks a language.
    explicit AppLanguage(UserDefaults& defaults);

    AppLanguage(const AppLanguage&) = delete;
    AppLanguage& operator=(const AppLanguage&) = delete;

    // The process-wide holder, for the application's wiring only. The first call must pass
    // the user-defaults store, which has to outlive the process's use of the holder; later
    // calls ignore the argument. A first call without a store is a wiring fault and throws
    // std::logic_error.
    static AppLanguage& shared(UserDefaults* defaults = nullptr);

    Observable<LanguageChoice> choice;

  private:
    void store();

    UserDefaults& defaults_;
};

}  // namespace corvel
