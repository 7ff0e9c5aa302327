// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QString>

#include "ui/ViewModel.h"
#include "ui/settings/ShowPage.h"

namespace corvel {

// The Overview page: the service state in the hero panel, the one thing that needs the user's
// attention (if any), the three figures of the current setup and the shortcuts to the pages
// used most.
class GeneralSettingsViewModel : public corvel::ViewModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the settings window")
    Q_PROPERTY(QString heroSentence READ heroSentence NOTIFY heroSentenceChanged)
    Q_PROPERTY(QString heroButtonText READ heroButtonText NOTIFY heroButtonTextChanged)
    Q_PROPERTY(QString attentionCard READ attentionCard NOTIFY attentionCardChanged)
    Q_PROPERTY(QString serviceProblem READ serviceProblem NOTIFY serviceProblemChanged)
    // What the permission card names as missing: the first check that fails, where the
    // platform checks the setup, else the permission.
    Q_PROPERTY(QString permissionProblem READ permissionProblem NOTIFY permissionProblemChanged)
    Q_PROPERTY(QString connectedMice READ connectedMice NOTIFY connectedMiceChanged)
    Q_PROPERTY(QString scrollFeel READ scrollFeel NOTIFY scrollFeelChanged)
    Q_PROPERTY(QString gestures READ gestures NOTIFY gesturesChanged)

  public:
    // The card shown under the hero panel: at most one, the permission first.
    enum class Attention { none, permission, service };

    explicit GeneralSettingsViewModel(const UiContext& context, ShowPage showPage = {},
                                      QObject* parent = nullptr);

    QString heroSentence() const;
    QString heroButtonText() const;
    Attention attention() const;
    // The same for the page: "", "permission" or "service".
    QString attentionCard() const;
    // Why the service is not running: the tap's own message, or a fixed sentence.
    QString serviceProblem() const;
    QString permissionProblem() const;
    // Mice that are not Apple devices.
    QString connectedMice() const;
    QString scrollFeel() const;
    QString gestures() const;

    // While enabled: the Scrolling page. While paused: resumes the service.
    Q_INVOKABLE void heroAction();
    // Switches the window to a page ("scrolling", "permissions", ...).
    Q_INVOKABLE void openPage(const QString& tab);

  Q_SIGNALS:
    void heroSentenceChanged();
    void heroButtonTextChanged();
    void attentionCardChanged();
    void serviceProblemChanged();
    void permissionProblemChanged();
    void connectedMiceChanged();
    void scrollFeelChanged();
    void gesturesChanged();

  private:
    ShowPage showPage_;
};

}  // namespace corvel
