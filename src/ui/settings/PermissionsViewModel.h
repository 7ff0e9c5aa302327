// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QString>
#include <QVariantList>

#include <optional>

#include "platform/SetupReport.h"

#include "ui/ViewModel.h"
#include "ui/settings/ShowPage.h"

namespace corvel {

// The Permissions page: whether each of the two permissions is granted, where to grant it,
// and whether the mouse service runs. The answers are refreshed when the page is shown and on
// request; the page never starts the service itself. On a system whose settings have no place
// for them, granting is explained by the program's own guide (PermissionGuide), which the page
// shows in a window of its own with the command to run.
class PermissionsViewModel : public corvel::ViewModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the settings window")
    Q_PROPERTY(
        bool accessibilityGranted READ accessibilityGranted NOTIFY accessibilityGrantedChanged)
    Q_PROPERTY(bool inputMonitoringGranted READ inputMonitoringGranted NOTIFY
                   inputMonitoringGrantedChanged)
    Q_PROPERTY(bool serviceRunning READ serviceRunning NOTIFY serviceRunningChanged)
    // The service's status, and while it cannot run the first check that fails, as the tray
    // says it.
    Q_PROPERTY(QString serviceStatus READ serviceStatus NOTIFY serviceStatusChanged)
    Q_PROPERTY(QString accessibilityDescription READ accessibilityDescription NOTIFY
                   accessibilityDescriptionChanged)
    // After "Check again" found every answer as it was: a short note saying so; else empty.
    Q_PROPERTY(QString checkFeedback READ checkFeedback NOTIFY checkFeedbackChanged)
    Q_PROPERTY(bool hasGuide READ hasGuide CONSTANT)
    // The command the guide window shows first: the fix of the first check that fails, else
    // (where the platform checks the setup) the check itself, else the one that installs the
    // access helper.
    Q_PROPERTY(QString installCommand READ installCommand NOTIFY installCommandChanged)
    // The setup check's rows for the mouse-access card and for the service card (see
    // checkRows), and whether a check is under way.
    Q_PROPERTY(QVariantList accessChecks READ accessChecks NOTIFY accessChecksChanged)
    Q_PROPERTY(QVariantList desktopChecks READ desktopChecks NOTIFY desktopChecksChanged)
    Q_PROPERTY(bool checking READ checking NOTIFY checkingChanged)
    // The guide's section for the first check that fails ("broker", "uinput", ...); empty when
    // nothing fails.
    Q_PROPERTY(QString guideSection READ guideSection NOTIFY guideSectionChanged)
    // The first check that fails, as the guide window names it above its command.
    Q_PROPERTY(QString guideProblem READ guideProblem NOTIFY guideProblemChanged)

  public:
    explicit PermissionsViewModel(const UiContext& context, ShowPage showPage = {},
                                  QObject* parent = nullptr);

    bool accessibilityGranted() const;
    bool inputMonitoringGranted() const;
    bool serviceRunning() const;
    QString serviceStatus() const;
    // The card's description; on a system with a guide it says when the access helper grants.
    QString accessibilityDescription() const;
    QString checkFeedback() const;
    bool hasGuide() const;
    QString installCommand() const;
    QVariantList accessChecks() const;
    QVariantList desktopChecks() const;
    bool checking() const;
    QString guideSection() const;
    QString guideProblem() const;

    // The guide in the current language (Markdown); empty when there is none or it cannot be
    // read, which is logged.
    Q_INVOKABLE QString guideText() const;
    // The same guide in the blocks the guide window lays out (GuideDocument).
    Q_INVOKABLE QVariantList guideBlocks() const;
    // Puts the install command on the clipboard.
    Q_INVOKABLE void copyInstallCommand() const;
    // Puts a check's command on the clipboard.
    Q_INVOKABLE void copyCommand(const QString& command) const;

    // The page is shown, or "Check again": asks the system again.
    Q_INVOKABLE void appeared();
    Q_INVOKABLE void checkAgain();
    Q_INVOKABLE void openAccessibilitySettings();
    Q_INVOKABLE void openInputMonitoringSettings();
    // "Try scrolling": the Scrolling page of the same window.
    Q_INVOKABLE void tryScrolling();

  Q_SIGNALS:
    void accessibilityGrantedChanged();
    void inputMonitoringGrantedChanged();
    void serviceRunningChanged();
    void serviceStatusChanged();
    void accessibilityDescriptionChanged();
    void checkFeedbackChanged();
    void installCommandChanged();
    void accessChecksChanged();
    void desktopChecksChanged();
    void checkingChanged();
    void guideSectionChanged();
    void guideProblemChanged();
    // Either card's button on a system with a guide: the page shows it.
    void guideRequested();

  protected:
    void stateDidChange() override;

  private:
    struct Answers {
        bool accessibility;
        bool inputMonitoring;
        bool running;
        friend bool operator==(const Answers&, const Answers&) = default;
    };
    Answers answers() const;
    // One row per check of `kinds`, each a map of: kind, title, status ("passed", "warning",
    // "failed", "unchecked"), symbol, summary, details (a list), fixText and command.
    QVariantList checkRows(std::initializer_list<SetupCheckKind> kinds) const;
    const SetupReport& report() const;

    ShowPage showPage_;

    // The answers "Check again" found unchanged; none once any of them moved since.
    std::optional<Answers> unchangedAnswers_;
    // "Check again" with a setup check: the report before it, and, once the check has
    // answered, the report it found (what changed is told from the two, in the language shown).
    std::optional<SetupReport> reportBefore_;
    std::optional<SetupReport> reportAfter_;
};

}  // namespace corvel
