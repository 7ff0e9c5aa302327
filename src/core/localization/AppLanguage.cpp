// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/localization/AppLanguage.h"

#include <memory>
#include <stdexcept>
#include <string>

namespace corvel {

namespace {

LanguageChoice readStored(const UserDefaults& defaults) {
    const auto stored = defaults.string(std::string(AppLanguage::defaultsKey));
    return languageChoiceFromStored(stored.value_or("system"));
}

}  // namespace

AppLanguage::AppLanguage(UserDefaults& defaults)
    : choice(readStored(defaults), [this] { store(); }), defaults_(defaults) {}

void AppLanguage::store() {
    defaults_.setString(std::string(defaultsKey), std::string(storedValue(choice.get())));
}

AppLanguage& AppLanguage::shared(UserDefaults* defaults) {
    static const std::unique_ptr<AppLanguage> instance = [defaults] {
        if (defaults == nullptr) {
            throw std::logic_error("AppLanguage::shared needs the user defaults on first use");
        }
        return std::make_unique<AppLanguage>(*defaults);
    }();
    return *instance;
}

}  // namespace corvel
