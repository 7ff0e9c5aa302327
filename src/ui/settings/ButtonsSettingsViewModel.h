// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include "ui/settings/ProfilePageViewModel.h"
#include "ui/settings/ShowPage.h"

namespace corvel {

// The Buttons page: the click action of the middle button and the extra buttons 3 to 5
// (settings of the profile in force), and the shortcut recorder of a button set to a custom
// shortcut. At most one button records at a time; recording ends with a recorded or cancelled
// shortcut, a change of any picker, a change of the selected mouse or of the shared-profile switch,
// and when the page goes away. The base is named with its namespace so the QML tooling finds the
// banner's properties.
class ButtonsSettingsViewModel : public corvel::ProfilePageViewModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the settings window")
    // One entry per button 2...5: button, title, status, accessibleName, actionIndex,
    // customShortcut, shortcutLabel, recordTitle, recording.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)
    // Every action's name, in order.
    Q_PROPERTY(QStringList actionNames READ actionNames NOTIFY actionNamesChanged)
    // The button recording; 0 when none does.
    Q_PROPERTY(int recordingButton READ recordingButton NOTIFY recordingButtonChanged)

  public:
    static constexpr int firstButton = 2;
    static constexpr int lastButton = 5;

    explicit ButtonsSettingsViewModel(const UiContext& context, ShowPage showPage = {},
                                      QObject* parent = nullptr);

    QVariantList rows() const;
    QStringList actionNames() const;
    int recordingButton() const { return recording_.value_or(0); }

    // The picker of `button` chose the action at `index`; ends any recording.
    Q_INVOKABLE void setAction(int button, int index);
    // "Record shortcut" / "Cancel recording" of `button`.
    Q_INVOKABLE void toggleRecording(int button);
    // A key press while recording (Qt key and keyboard modifiers). Answers whether the press
    // was taken, so nothing else (a window shortcut) acts on it.
    Q_INVOKABLE bool capture(int qtKey, int qtModifiers);
    // "Configure gestures".
    Q_INVOKABLE void configureGestures();

    void disappeared() override;

  Q_SIGNALS:
    void rowsChanged();
    void actionNamesChanged();
    void recordingButtonChanged();
    // The recorder should take the keyboard focus (one run-loop turn after it appeared).
    void recorderFocusRequested();

  protected:
    void stateDidChange() override;

  private:
    void setRecording(std::optional<int> button);
    void finishRecording(const std::optional<MouseShortcut>& shortcut);

    ShowPage showPage_;
    std::optional<int> recording_;
    // What ends a recording when it changes.
    std::optional<std::string> lastDeviceID_;
    bool lastShared_ = true;
};

}  // namespace corvel
