// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QVariantList>

#include "app/SettingsTab.h"
#include "ui/settings/GlideCurve.h"
#include "ui/settings/ProfilePageViewModel.h"

namespace corvel {

// The quick-controls popover: the service state and its switch, the shortcut to the permission
// setup, the scroll feel of the profile in force, the page shortcuts, the choice of mouse and
// quitting. The scroll feel (preset, smoothness, direction), the profile's name and whether it
// is shared come from the base; the switch and the choice of mouse assign the state's own
// properties.
class QuickControlsViewModel : public corvel::ProfilePageViewModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the status item")
    Q_PROPERTY(bool showsSetup READ showsSetup NOTIFY showsSetupChanged)
    Q_PROPERTY(QVariantList pageTiles READ pageTiles NOTIFY pageTilesChanged)
    Q_PROPERTY(QString mouseMenuLabel READ mouseMenuLabel NOTIFY mouseMenuLabelChanged)
    Q_PROPERTY(QVariantList mouseMenuItems READ mouseMenuItems NOTIFY mouseMenuItemsChanged)
    // The application in force, while it has a rule: its name, icon and what the rule does.
    // (Over the quick controls themselves, the application used before them.)
    Q_PROPERTY(
        QString ruleApplicationName READ ruleApplicationName NOTIFY ruleApplicationNameChanged)
    Q_PROPERTY(
        QString ruleApplicationIcon READ ruleApplicationIcon NOTIFY ruleApplicationIconChanged)
    Q_PROPERTY(
        QString ruleApplicationMode READ ruleApplicationMode NOTIFY ruleApplicationModeChanged)
    // One notch with the profile in force: the miniature under the feel tiles.
    Q_PROPERTY(corvel::GlideCurve* glide READ glide CONSTANT)

  public:
    struct Actions {
        // Closes the popover, then opens the settings window on the page.
        std::function<void(SettingsTab)> openSettings;
        std::function<void()> quit;
    };

    QuickControlsViewModel(const UiContext& context, Actions actions, QObject* parent = nullptr);
    ~QuickControlsViewModel() override;

    bool showsSetup() const;
    // The Scrolling, Gestures and Buttons pages: raw value, title, symbol.
    QVariantList pageTiles() const;
    // The selected mouse's name, or "Choose a mouse".
    QString mouseMenuLabel() const;
    // One item per listed mouse (the selected one checked, the one used last marked "In use"),
    // a separator when there are any, then "Devices".
    QVariantList mouseMenuItems() const;
    QString ruleApplicationName() const;
    QString ruleApplicationIcon() const;
    QString ruleApplicationMode() const;
    GlideCurve* glide() { return &glide_; }

    // An item of mouseMenuItems: a mouse becomes the selected one; "Devices" opens its page.
    Q_INVOKABLE void chooseMouseMenuItem(int index);
    // Closes the popover, then opens the settings window on the page. Unknown names do nothing.
    Q_INVOKABLE void openSettings(const QString& rawValue);
    Q_INVOKABLE void quit();

    // The popover was shown: refresh the permission answers.
    void appeared() override;

  Q_SIGNALS:
    void showsSetupChanged();
    void pageTilesChanged();
    void mouseMenuLabelChanged();
    void mouseMenuItemsChanged();
    void ruleApplicationNameChanged();
    void ruleApplicationIconChanged();
    void ruleApplicationModeChanged();

  protected:
    void stateDidChange() override;

  private:
    const ApplicationRule* ruleApplication() const;

    Actions actions_;
    GlideCurve glide_;
};

}  // namespace corvel
