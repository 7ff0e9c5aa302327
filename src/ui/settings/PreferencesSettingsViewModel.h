// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QString>
#include <QStringList>

#include <filesystem>
#include <functional>
#include <optional>

#include "core/persistence/SettingsTransfer.h"
#include "ui/ViewModel.h"

namespace corvel {

// The Preferences page: language, appearance, launch at login (with the login item's message),
// shared or per-mouse profiles, the export and import of every setting (through the desktop's
// file chooser) with what came of the last one, and the reset of every mouse setting behind a
// confirmation.
class PreferencesSettingsViewModel : public corvel::ViewModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the settings window")
    Q_PROPERTY(QStringList languageTitles READ languageTitles NOTIFY languageTitlesChanged)
    Q_PROPERTY(
        int languageIndex READ languageIndex WRITE setLanguageIndex NOTIFY languageIndexChanged)
    Q_PROPERTY(QString languageCode READ languageCode NOTIFY languageCodeChanged)
    Q_PROPERTY(QStringList appearanceTitles READ appearanceTitles NOTIFY appearanceTitlesChanged)
    Q_PROPERTY(int appearanceIndex READ appearanceIndex WRITE setAppearanceIndex NOTIFY
                   appearanceIndexChanged)
    Q_PROPERTY(
        bool launchAtLogin READ launchAtLogin WRITE setLaunchAtLogin NOTIFY launchAtLoginChanged)
    Q_PROPERTY(QString loginItemMessage READ loginItemMessage NOTIFY loginItemMessageChanged)
    Q_PROPERTY(QString loginItemsTitle READ loginItemsTitle NOTIFY loginItemsTitleChanged)
    Q_PROPERTY(
        bool sharedProfile READ sharedProfile WRITE setSharedProfile NOTIFY sharedProfileChanged)
    Q_PROPERTY(bool pauseInFullScreen READ pauseInFullScreen WRITE setPauseInFullScreen NOTIFY
                   pauseInFullScreenChanged)
    Q_PROPERTY(
        bool showResetConfirmation READ showResetConfirmation NOTIFY showResetConfirmationChanged)
    // Whether a file chooser is there to ask with: without one the buttons are not offered.
    Q_PROPERTY(bool canTransfer READ canTransfer CONSTANT)
    // What came of the last export or import, in the current language; empty before one.
    Q_PROPERTY(QString transferMessage READ transferMessage NOTIFY transferMessageChanged)
    Q_PROPERTY(bool transferFailed READ transferFailed NOTIFY transferFailedChanged)

  public:
    explicit PreferencesSettingsViewModel(const UiContext& context, QObject* parent = nullptr);

    // One per language choice, in picker order: "Follow system" (translated), "Español",
    // "English".
    QStringList languageTitles() const;
    int languageIndex() const;
    void setLanguageIndex(int index);
    // The language the texts are shown in now ("es" or "en"); the picker is rebuilt when it
    // changes.
    QString languageCode() const;

    // "System", "Light", "Dark", storing "system", "light", "dark".
    QStringList appearanceTitles() const;
    // -1 when the stored text is none of the three.
    int appearanceIndex() const;
    void setAppearanceIndex(int index);

    bool launchAtLogin() const;
    void setLaunchAtLogin(bool on);
    // The login item's message in the current language; empty when there is none.
    QString loginItemMessage() const;
    // The button beside that message, named after what it opens: "Open Login Items", or on a
    // Linux desktop its startup applications, its autostart settings or the autostart folder.
    QString loginItemsTitle() const;
    bool sharedProfile() const;
    void setSharedProfile(bool shared);
    // Every event passes while the application in force fills its screen.
    bool pauseInFullScreen() const;
    void setPauseInFullScreen(bool on);

    bool showResetConfirmation() const { return showResetConfirmation_; }
    bool canTransfer() const { return context().fileChooser != nullptr; }
    QString transferMessage() const;
    bool transferFailed() const { return transferFailed_; }

    // The page is shown: nothing of an earlier visit is asked again.
    Q_INVOKABLE void appeared();
    Q_INVOKABLE void openLoginItems();
    // "Reset all mouse settings…" asks first.
    Q_INVOKABLE void requestReset();
    // "Reset settings": resets once, however often the dialog reports it.
    Q_INVOKABLE void confirmReset();
    // "Cancel", or the dialog dismissed: nothing changes.
    Q_INVOKABLE void cancelReset();
    // "Export settings…": asks where, then writes every setting there.
    Q_INVOKABLE void exportSettings();
    // "Import settings…": asks which file, then puts it in force or says why not.
    Q_INVOKABLE void importSettings();

  Q_SIGNALS:
    void languageTitlesChanged();
    void languageIndexChanged();
    void languageCodeChanged();
    void appearanceTitlesChanged();
    void appearanceIndexChanged();
    void launchAtLoginChanged();
    void loginItemMessageChanged();
    void pauseInFullScreenChanged();
    void loginItemsTitleChanged();
    void sharedProfileChanged();
    void showResetConfirmationChanged();
    void transferMessageChanged();
    void transferFailedChanged();

  private:
    void setShowResetConfirmation(bool shown);
    // The transfer on the live state; only while the state exists.
    SettingsTransfer transferOf() const;
    // Asks for a file, then runs `transfer` on it unless the page went meanwhile.
    void chooseThen(const FileChooser::Request& request,
                    std::function<Status(SettingsTransfer&, const std::filesystem::path&)> transfer,
                    std::function<UserMessage(const std::filesystem::path&)> succeeded);

    bool showResetConfirmation_ = false;
    std::optional<UserMessage> transferMessage_;
    bool transferFailed_ = false;
};

}  // namespace corvel
