// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/localization/L10n.h"

#include <stdexcept>
#include <utility>
#include <vector>

#include "core/localization/LanguageChoice.h"
#include "core/localization/LocalizedFormat.h"

namespace corvel {

L10n::L10n(const AppLanguage& language, const PreferredLanguages& system,
           std::shared_ptr<const TranslationTables> tables)
    : language_(language),
      system_(system),
      tables_(tables ? std::move(tables) : std::make_shared<const TranslationTables>()) {}

const L10n& L10n::shared(const PreferredLanguages* system,
                         std::shared_ptr<const TranslationTables> tables) {
    static const std::unique_ptr<const L10n> instance = [system, &tables] {
        if (system == nullptr || tables == nullptr) {
            throw std::logic_error(
                "L10n::shared needs the preferred languages and the tables on first use");
        }
        return std::make_unique<const L10n>(AppLanguage::shared(), *system, std::move(tables));
    }();
    return *instance;
}

std::string L10n::resolvedCode() const {
    return std::string(corvel::resolvedCode(language_.choice.get(), system_.preferredLanguages()));
}

std::string L10n::text(std::string_view key) const {
    return std::string(tables_->lookup(resolvedCode(), key));
}

std::string L10n::format(std::string_view key, std::initializer_list<FormatArg> args) const {
    return format(key, std::span<const FormatArg>(args.begin(), args.size()));
}

std::string L10n::format(std::string_view key, std::span<const FormatArg> args) const {
    // One resolution for both steps, so the table and the number style always agree.
    const std::string code = resolvedCode();
    return localizedFormat(tables_->lookup(code, key), code, args);
}

std::string L10n::message(const UserMessage& message) const {
    if (message.literal) return message.key;
    if (message.arguments.empty()) return text(message.key);
    // Each argument in the current language first, then the sentence around them.
    std::vector<std::string> texts;
    texts.reserve(message.arguments.size());
    for (const UserMessage& argument : message.arguments)
        texts.push_back(this->message(argument));
    const std::vector<FormatArg> args(texts.begin(), texts.end());
    return format(message.key, args);
}

}  // namespace corvel
