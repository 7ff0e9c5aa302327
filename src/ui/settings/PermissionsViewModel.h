#pragma once

#include <QtQml/qqmlregistration.h>
#include <QString>

#include <optional>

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
    Q_PROPERTY(QString accessibilityDescription READ accessibilityDescription NOTIFY
                   accessibilityDescriptionChanged)
    // After "Check again" found every answer as it was: a short note saying so; else empty.
    Q_PROPERTY(QString checkFeedback READ checkFeedback NOTIFY checkFeedbackChanged)
    Q_PROPERTY(bool hasGuide READ hasGuide CONSTANT)
    Q_PROPERTY(QString installCommand READ installCommand CONSTANT)

  public:
    explicit PermissionsViewModel(const UiContext& context, ShowPage showPage = {},
                                  QObject* parent = nullptr);

    bool accessibilityGranted() const;
    bool inputMonitoringGranted() const;
    bool serviceRunning() const;
    // The card's description; on a system with a guide it says when the access helper grants.
    QString accessibilityDescription() const;
    QString checkFeedback() const;
    bool hasGuide() const;
    QString installCommand() const;

    // The guide in the current language (Markdown); empty when there is none or it cannot be
    // read, which is logged.
    Q_INVOKABLE QString guideText() const;
    // Puts the install command on the clipboard.
    Q_INVOKABLE void copyInstallCommand() const;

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
    void accessibilityDescriptionChanged();
    void checkFeedbackChanged();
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

    ShowPage showPage_;

    // The answers "Check again" found unchanged; none once any of them moved since.
    std::optional<Answers> unchangedAnswers_;
};

}  // namespace corvel
