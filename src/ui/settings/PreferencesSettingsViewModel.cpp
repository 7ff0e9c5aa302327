// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/settings/PreferencesSettingsViewModel.h"

#include <array>
#include <string_view>

#include <QPointer>

#include "ui/QtText.h"

namespace corvel {
namespace {

struct AppearanceOption {
    std::string_view stored;
    std::string_view title;  // English; the localisation key
};

constexpr std::array<AppearanceOption, 3> appearanceOptions{{
    {AppAppearance::system, "System"},
    {AppAppearance::light, "Light"},
    {AppAppearance::dark, "Dark"},
}};

}  // namespace

PreferencesSettingsViewModel::PreferencesSettingsViewModel(const UiContext& context,
                                                           QObject* parent)
    : ViewModel(context, parent) {}

QStringList PreferencesSettingsViewModel::languageTitles() const {
    QStringList titles;
    for (LanguageChoice choice : allLanguageChoices())
        titles << qstring(title(choice, context().l10n));
    return titles;
}

int PreferencesSettingsViewModel::languageIndex() const {
    const auto& choices = allLanguageChoices();
    for (std::size_t i = 0; i < choices.size(); ++i) {
        if (choices[i] == context().language.choice.get()) return static_cast<int>(i);
    }
    return -1;
}

void PreferencesSettingsViewModel::setLanguageIndex(int index) {
    const auto& choices = allLanguageChoices();
    if (index < 0 || static_cast<std::size_t>(index) >= choices.size()) return;
    context().language.choice = choices[static_cast<std::size_t>(index)];
}

QString PreferencesSettingsViewModel::languageCode() const {
    return qstring(context().l10n.resolvedCode());
}

QStringList PreferencesSettingsViewModel::appearanceTitles() const {
    QStringList titles;
    for (const auto& option : appearanceOptions)
        titles << text(option.title);
    return titles;
}

int PreferencesSettingsViewModel::appearanceIndex() const {
    for (std::size_t i = 0; i < appearanceOptions.size(); ++i) {
        if (appearanceOptions[i].stored == context().appearance.choice.get()) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void PreferencesSettingsViewModel::setAppearanceIndex(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= appearanceOptions.size()) return;
    context().appearance.choice =
        std::string(appearanceOptions[static_cast<std::size_t>(index)].stored);
}

bool PreferencesSettingsViewModel::launchAtLogin() const {
    return stateFlag(&AppState::launchAtLogin);
}

void PreferencesSettingsViewModel::setLaunchAtLogin(bool on) {
    setStateFlag(&AppState::launchAtLogin, on);
}

QString PreferencesSettingsViewModel::loginItemMessage() const {
    auto current = state();
    if (!current || !current->loginItemMessage.get()) return {};
    return qstring(context().l10n.message(*current->loginItemMessage.get()));
}

QString PreferencesSettingsViewModel::loginItemsTitle() const {
    switch (context().services.settingsLocations.loginItemsPlace()) {
        case LoginItemsPlace::startupApplications:
            return text("Open Startup Applications");
        case LoginItemsPlace::autostartSettings:
            return text("Open Autostart Settings");
        case LoginItemsPlace::autostartFolder:
            return text("Open Autostart Folder");
        case LoginItemsPlace::loginItemsSettings:
            break;
    }
    return text("Open Login Items");
}

bool PreferencesSettingsViewModel::pauseInFullScreen() const {
    return stateFlag(&AppState::pauseInFullScreen);
}

void PreferencesSettingsViewModel::setPauseInFullScreen(bool on) {
    setStateFlag(&AppState::pauseInFullScreen, on);
}

bool PreferencesSettingsViewModel::sharedProfile() const {
    return stateFlag(&AppState::applyToAllNonAppleMice);
}

void PreferencesSettingsViewModel::setSharedProfile(bool shared) {
    setStateFlag(&AppState::applyToAllNonAppleMice, shared);
}

void PreferencesSettingsViewModel::appeared() {
    setShowResetConfirmation(false);
    transferMessage_.reset();
    transferFailed_ = false;
    notifyChanges();
}

QString PreferencesSettingsViewModel::transferMessage() const {
    return transferMessage_ ? qstring(context().l10n.message(*transferMessage_)) : QString();
}

void PreferencesSettingsViewModel::exportSettings() {
    chooseThen(
        {FileChooser::Mode::save, text("Export settings"), text("Export"),
         QStringLiteral("corvel-settings.json"), text("Corvel settings"), QStringLiteral("*.json")},
        [](SettingsTransfer& transfer, const std::filesystem::path& path) {
            return transfer.exportTo(path);
        },
        [](const std::filesystem::path& path) {
            return UserMessage("Your settings were exported to %@.", {path.string()});
        });
}

void PreferencesSettingsViewModel::importSettings() {
    chooseThen(
        {FileChooser::Mode::open, text("Import settings"), text("Import"), QString(),
         text("Corvel settings"), QStringLiteral("*.json")},
        [](SettingsTransfer& transfer, const std::filesystem::path& path) {
            return transfer.importFrom(path);
        },
        [this](const std::filesystem::path& path) {
            const auto kept = transferOf().keptLocation();
            return UserMessage("Settings imported from %@. The ones you had before are kept in %@.",
                               {path.string(), kept ? kept->string() : std::string()});
        });
}

void PreferencesSettingsViewModel::chooseThen(
    const FileChooser::Request& request,
    std::function<Status(SettingsTransfer&, const std::filesystem::path&)> transfer,
    std::function<UserMessage(const std::filesystem::path&)> succeeded) {
    FileChooser* chooser = context().fileChooser;
    if (chooser == nullptr || !state()) return;
    QPointer<PreferencesSettingsViewModel> self(this);
    chooser->choose(request, [self, transfer = std::move(transfer),
                              succeeded = std::move(succeeded)](std::optional<QString> chosen) {
        if (!self || !chosen || !self->state()) return;
        const std::filesystem::path path = chosen->toStdString();
        SettingsTransfer transferring = self->transferOf();
        const Status result = transfer(transferring, path);
        self->transferFailed_ = !result.ok();
        self->transferMessage_ = result.ok() ? succeeded(path) : result.message;
        self->notifyChanges();
    });
}

SettingsTransfer PreferencesSettingsViewModel::transferOf() const {
    return SettingsTransfer(*state(), context().language, context().appearance,
                            context().services.fileSystem);
}

void PreferencesSettingsViewModel::openLoginItems() {
    context().services.settingsLocations.open(SettingsLocation::loginItems);
}

void PreferencesSettingsViewModel::requestReset() {
    setShowResetConfirmation(true);
}

void PreferencesSettingsViewModel::confirmReset() {
    if (!showResetConfirmation_) return;
    setShowResetConfirmation(false);
    if (auto current = state()) current->resetAllSettings();
}

void PreferencesSettingsViewModel::cancelReset() {
    setShowResetConfirmation(false);
}

void PreferencesSettingsViewModel::setShowResetConfirmation(bool shown) {
    if (showResetConfirmation_ == shown) return;
    showResetConfirmation_ = shown;
    notifyChanges();
}

}  // namespace corvel
