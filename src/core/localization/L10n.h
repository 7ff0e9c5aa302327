// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "core/localization/AppLanguage.h"
#include "core/localization/FormatArg.h"
#include "core/localization/TranslationTables.h"
#include "models/EnumText.h"
#include "models/TextLookup.h"
#include "platform/PreferredLanguages.h"
#include "platform/UserMessage.h"

namespace corvel {

// Looks up interface texts in the chosen language. Every call reads the choice and the system's
// preferred languages anew, so a change of either shows at the next redraw; nothing about the
// resolved language is cached.
class L10n : public TextLookup {
  public:
    // `language` and `system` must outlive this object.
    L10n(const AppLanguage& language, const PreferredLanguages& system,
         std::shared_ptr<const TranslationTables> tables);

    // The process-wide lookup, for the application's wiring only; it uses AppLanguage::shared().
    // The first call must pass the system's preferred languages (which must outlive the
    // process's use of it) and the loaded tables; later calls ignore the arguments. A first
    // call without them is a wiring fault and throws std::logic_error.
    static const L10n& shared(const PreferredLanguages* system = nullptr,
                              std::shared_ptr<const TranslationTables> tables = nullptr);

    // The translation of an English text, or the text itself when it has none.
    std::string text(std::string_view key) const override;

    // The translation of a format key filled with `args` (see localizedFormat), numbers
    // written for the same language.
    std::string format(std::string_view key, std::initializer_list<FormatArg> args) const;
    std::string format(std::string_view key, std::span<const FormatArg> args) const;

    // A stored message in the current language, its arguments in place (each translated in
    // turn, but a literal one shown as it is).
    std::string message(const UserMessage& message) const;

    // The name and the description of an enumeration case (a preset, an action) in the current
    // language. Files keep the stored English text; these are only for showing.
    template <class E>
    std::string displayName(E value) const {
        return text(enumText(value).display);
    }
    template <class E>
    std::string detail(E value) const {
        return text(enumText(value).detail);
    }

    // "es" or "en".
    std::string resolvedCode() const;

    // Whose words the texts use (the platform's, through its tables).
    Wording wording() const { return tables_->wording(); }

    // The holder whose choice this lookup follows.
    const AppLanguage& language() const { return language_; }

  private:
    const AppLanguage& language_;
    const PreferredLanguages& system_;
    std::shared_ptr<const TranslationTables> tables_;
};

}  // namespace corvel
