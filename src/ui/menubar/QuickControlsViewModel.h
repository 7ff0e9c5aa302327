#pragma once

#include <functional>

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QVariantList>

#include "app/SettingsTab.h"
#include "ui/settings/ProfilePageViewModel.h"

namespace corvel {

// The quick-controls popover: the service state and its switch, the shortcut to the permission
// setup, the scroll feel of the profile in force, the page shortcuts, the choice of mouse and
// quitting. Scroll-feel edits follow the editing convention; the switch and the choice of mouse
// assign the state's own properties. The profile's name and whether it is shared come from the
// base.
class QuickControlsViewModel : public corvel::ProfilePageViewModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the status item")
    Q_PROPERTY(bool showsSetup READ showsSetup NOTIFY changed)
    Q_PROPERTY(QVariantList presets READ presets NOTIFY changed)
    Q_PROPERTY(double smoothness READ smoothness NOTIFY changed)
    Q_PROPERTY(double smoothnessMinimum READ smoothnessMinimum CONSTANT)
    Q_PROPERTY(double smoothnessMaximum READ smoothnessMaximum CONSTANT)
    Q_PROPERTY(QString smoothnessPercent READ smoothnessPercent NOTIFY changed)
    Q_PROPERTY(bool invertScrollDirection READ invertScrollDirection WRITE setInvertScrollDirection
                   NOTIFY changed)
    Q_PROPERTY(QVariantList pageTiles READ pageTiles NOTIFY changed)
    Q_PROPERTY(QString mouseMenuLabel READ mouseMenuLabel NOTIFY changed)
    Q_PROPERTY(QVariantList mouseMenuItems READ mouseMenuItems NOTIFY changed)

  public:
    struct Actions {
        // Closes the popover, then opens the settings window on the page.
        std::function<void(SettingsTab)> openSettings;
        std::function<void()> quit;
    };

    QuickControlsViewModel(const UiContext& context, Actions actions, QObject* parent = nullptr);
    ~QuickControlsViewModel() override;

    bool showsSetup() const;
    // One tile per scroll preset in declaration order: title, symbol, whether it is in force.
    QVariantList presets() const;
    double smoothness() const;
    double smoothnessMinimum() const;
    double smoothnessMaximum() const;
    QString smoothnessPercent() const;
    bool invertScrollDirection() const;
    void setInvertScrollDirection(bool inverted);
    // The Scrolling, Gestures and Buttons pages: raw value, title, symbol.
    QVariantList pageTiles() const;
    // The selected mouse's name, or "Choose a mouse".
    QString mouseMenuLabel() const;
    // One item per listed mouse (the selected one checked), a separator, then "Devices".
    QVariantList mouseMenuItems() const;

    // Every change of the slider is written.
    Q_INVOKABLE void setSmoothness(double smoothness);
    // An item of mouseMenuItems: a mouse becomes the selected one; "Devices" opens its page.
    Q_INVOKABLE void chooseMouseMenuItem(int index);
    // Closes the popover, then opens the settings window on the page. Unknown names do nothing.
    Q_INVOKABLE void openSettings(const QString& rawValue);
    Q_INVOKABLE void quit();

    // The popover was shown: refresh the permission answers.
    void appeared() override;

  private:
    Actions actions_;
};

}  // namespace corvel
