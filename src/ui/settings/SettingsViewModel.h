#pragma once

#include <functional>
#include <optional>

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include "app/SettingsTab.h"
#include "ui/ViewModel.h"

namespace corvel {

// The root of the settings window: the page shown, the sidebar, the header's service state and
// the footer switch. A requested page (a selection from elsewhere in the program) is shown with
// the page-change animation, unless motion is reduced; a click on a sidebar row switches at once.
class SettingsViewModel : public corvel::ViewModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the settings window")
    Q_PROPERTY(QString selectedTab READ selectedTab NOTIFY selectedTabChanged)
    Q_PROPERTY(bool animatesPageChange READ animatesPageChange NOTIFY animatesPageChangeChanged)
    Q_PROPERTY(QVariantList tabs READ tabs NOTIFY tabsChanged)
    Q_PROPERTY(QStringList sections READ sections NOTIFY sectionsChanged)
    Q_PROPERTY(bool permissionNeeded READ permissionNeeded NOTIFY permissionNeededChanged)
    Q_PROPERTY(QString switchLabel READ switchLabel NOTIFY switchLabelChanged)
    // Without a tray the window is the way back to the program: it says so and offers Quit.
    Q_PROPERTY(bool trayMissing READ trayMissing NOTIFY trayMissingChanged)
    Q_PROPERTY(QString trayMissingText READ trayMissingText NOTIFY trayMissingTextChanged)
    // Closed without a tray, the window is minimised where the window manager keeps minimised
    // windows in reach, and hidden where it has no minimising (a tiling compositor).
    Q_PROPERTY(bool closeMinimises READ closeMinimises NOTIFY closeMinimisesChanged)
    Q_PROPERTY(QString quitLabel READ quitLabel NOTIFY quitLabelChanged)
    // Each built page's view model by the tab's raw value; set before the window is made.
    Q_PROPERTY(QVariantMap pageModels READ pageModels CONSTANT)

  public:
    explicit SettingsViewModel(const UiContext& context, QObject* parent = nullptr);
    ~SettingsViewModel() override;

    SettingsTab selected() const { return selected_; }
    QString selectedTab() const;
    bool animatesPageChange() const { return animates_; }
    QVariantList tabs() const;
    QStringList sections() const;
    bool permissionNeeded() const;
    QString switchLabel() const;
    bool trayMissing() const { return static_cast<bool>(quit_); }
    QString trayMissingText() const;
    bool closeMinimises() const { return minimises_; }
    QString quitLabel() const;
    // The desktop shows no tray: the window offers `quit`, which ends the program, and closing
    // it minimises it where `minimises`, else hides it.
    void setTrayMissing(std::function<void()> quit, bool minimises = true);
    // The Quit button of a window without a tray.
    Q_INVOKABLE void quit();
    QVariantMap pageModels() const { return pageModels_; }
    void setPageModels(QVariantMap models) { pageModels_ = std::move(models); }

    // A page requested from elsewhere: switches with the page-change animation (unless motion
    // is reduced).
    void requestTab(SettingsTab tab);
    // A click on a sidebar row: switches at once, without animation. Unknown names do nothing.
    Q_INVOKABLE void selectTab(const QString& rawValue);
    // The window was shown: refresh the permission answers.
    void appeared();

  Q_SIGNALS:
    void tabsChanged();
    void sectionsChanged();
    void permissionNeededChanged();
    void switchLabelChanged();
    void selectedTabChanged();
    void animatesPageChangeChanged();
    void trayMissingChanged();
    void trayMissingTextChanged();
    void closeMinimisesChanged();
    void quitLabelChanged();

  private:
    void select(SettingsTab tab, bool animated);

    SettingsTab selected_ = SettingsTab::general;
    bool animates_ = false;
    QVariantMap pageModels_;
    std::function<void()> quit_;
    bool minimises_ = true;
};

}  // namespace corvel
