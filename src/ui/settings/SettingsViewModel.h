// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <optional>

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include "app/SettingsTab.h"
#include "ui/ViewModel.h"
#include "ui/settings/SettingsPages.h"

namespace corvel {

// The root of the settings window: the page shown with its view model, the sidebar, the header's
// service state and the footer switch. A page shown from elsewhere in the program (showPage) comes
// with the page-change animation, unless motion is reduced; a click on a sidebar row switches at
// once.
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
    // The page of the selected tab: its QML file and its view model, which the page takes as its
    // required property `viewModel`.
    Q_PROPERTY(QString pageFile READ pageFile NOTIFY pageFileChanged)
    Q_PROPERTY(corvel::ViewModel* pageModel READ pageModel NOTIFY pageModelChanged)
    // Every page's view model, by its tab.
    Q_PROPERTY(corvel::GeneralSettingsViewModel* general READ general CONSTANT)
    Q_PROPERTY(corvel::DevicesSettingsViewModel* devices READ devices CONSTANT)
    Q_PROPERTY(corvel::ScrollingSettingsViewModel* scrolling READ scrolling CONSTANT)
    Q_PROPERTY(corvel::GesturesSettingsViewModel* gestures READ gestures CONSTANT)
    Q_PROPERTY(corvel::ButtonsSettingsViewModel* buttons READ buttons CONSTANT)
    Q_PROPERTY(corvel::ApplicationsSettingsViewModel* applications READ applications CONSTANT)
    Q_PROPERTY(corvel::PreferencesSettingsViewModel* preferences READ preferences CONSTANT)
    Q_PROPERTY(corvel::PermissionsViewModel* permissions READ permissions CONSTANT)
    Q_PROPERTY(corvel::AboutViewModel* about READ about CONSTANT)

  public:
    // `pages` outlives the view model.
    SettingsViewModel(const UiContext& context, SettingsPages& pages, QObject* parent = nullptr);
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
    QString pageFile() const { return SettingsPages::viewFile(selected_); }
    ViewModel* pageModel() const { return &pages_.of(selected_); }
    GeneralSettingsViewModel* general() const { return &pages_.general; }
    DevicesSettingsViewModel* devices() const { return &pages_.devices; }
    ScrollingSettingsViewModel* scrolling() const { return &pages_.scrolling; }
    GesturesSettingsViewModel* gestures() const { return &pages_.gestures; }
    ButtonsSettingsViewModel* buttons() const { return &pages_.buttons; }
    ApplicationsSettingsViewModel* applications() const { return &pages_.applications; }
    PreferencesSettingsViewModel* preferences() const { return &pages_.preferences; }
    PermissionsViewModel* permissions() const { return &pages_.permissions; }
    AboutViewModel* about() const { return &pages_.about; }

    // A page shown from elsewhere (a request with the window, a page's link): switches with the
    // page-change animation (unless motion is reduced).
    void showPage(SettingsTab tab);
    // A click on a sidebar row: switches at once, without animation.
    void selectPage(SettingsTab tab) { select(tab, false); }
    // The same by the tab's raw value, as the sidebar has it. Unknown names do nothing.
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
    void pageFileChanged();
    void pageModelChanged();

  private:
    void select(SettingsTab tab, bool animated);

    SettingsTab selected_ = SettingsTab::general;
    bool animates_ = false;
    SettingsPages& pages_;
    std::function<void()> quit_;
    bool minimises_ = true;
};

}  // namespace corvel
