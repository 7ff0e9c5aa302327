#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "core/localization/AppLanguage.h"
#include "core/localization/FormatArg.h"
#include "core/localization/TranslationTables.h"
#include "platform/PreferredLanguages.h"

namespace corvel {

// Looks up interface texts in the chosen language. Every call reads the choice and the system's
// preferred languages anew, so a change of either shows at the next redraw; nothing about the
// resolved language is cached.
class L10n {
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
    std::string text(std::string_view key) const;

    // The translation of a format key filled with `args` (see localizedFormat), numbers
    // written for the same language.
    std::string format(std::string_view key, std::initializer_list<FormatArg> args) const;

    // "es" or "en".
    std::string resolvedCode() const;

  private:
    const AppLanguage& language_;
    const PreferredLanguages& system_;
    std::shared_ptr<const TranslationTables> tables_;
};

}  // namespace corvel
