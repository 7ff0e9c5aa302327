#pragma once

#include <QtQml/qqmlregistration.h>
#include <QString>

#include "ui/ViewModel.h"

namespace corvel {

// The Permissions page: whether each of the two permissions is granted, where to grant it,
// and whether the mouse service runs. The answers are refreshed when the page is shown and on
// request; the page never starts the service itself.
class PermissionsViewModel : public corvel::ViewModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the settings window")
    Q_PROPERTY(
        bool accessibilityGranted READ accessibilityGranted NOTIFY accessibilityGrantedChanged)
    Q_PROPERTY(bool inputMonitoringGranted READ inputMonitoringGranted NOTIFY
                   inputMonitoringGrantedChanged)
    Q_PROPERTY(bool serviceRunning READ serviceRunning NOTIFY serviceRunningChanged)

  public:
    explicit PermissionsViewModel(const UiContext& context, QObject* parent = nullptr);

    bool accessibilityGranted() const;
    bool inputMonitoringGranted() const;
    bool serviceRunning() const;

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
};

}  // namespace corvel
