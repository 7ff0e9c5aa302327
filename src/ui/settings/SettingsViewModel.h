#pragma once

#include <map>
#include <optional>

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include "app/SettingsTab.h"
#include "ui/ViewModel.h"

namespace corvel {

// The root of the settings window: the page shown, the sidebar, the header's service state and
// the footer switch. A selection notification switches the page with the page-change animation
// (unless motion is reduced); a click on a sidebar row switches it at once.
class SettingsViewModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the settings window")
    Q_PROPERTY(QString selectedTab READ selectedTab NOTIFY selectedTabChanged)
    Q_PROPERTY(bool animatesPageChange READ animatesPageChange NOTIFY selectedTabChanged)
    Q_PROPERTY(QVariantList tabs READ tabs NOTIFY changed)
    Q_PROPERTY(QStringList sections READ sections NOTIFY changed)
    Q_PROPERTY(bool isEnabled READ isEnabled WRITE setEnabled NOTIFY changed)
    Q_PROPERTY(bool serviceActive READ serviceActive NOTIFY changed)
    Q_PROPERTY(QString runtimeStatus READ runtimeStatus NOTIFY changed)
    Q_PROPERTY(bool permissionNeeded READ permissionNeeded NOTIFY changed)
    Q_PROPERTY(QString switchLabel READ switchLabel NOTIFY changed)
    Q_PROPERTY(bool reduceMotion READ reduceMotion NOTIFY changed)
    Q_PROPERTY(QString languageCode READ languageCode NOTIFY changed)

  public:
    // The animation of a page change requested by a selection.
    static constexpr int pageChangeMilliseconds = 150;

    explicit SettingsViewModel(const UiContext& context, QObject* parent = nullptr);
    ~SettingsViewModel() override;

    SettingsTab selected() const { return selected_; }
    QString selectedTab() const;
    bool animatesPageChange() const { return animates_; }
    QVariantList tabs() const;
    QStringList sections() const;
    bool isEnabled() const;
    void setEnabled(bool enabled);
    bool serviceActive() const;
    QString runtimeStatus() const;
    bool permissionNeeded() const;
    QString switchLabel() const;
    bool reduceMotion() const;
    QString languageCode() const;

    // A click on a sidebar row: switches at once, without animation. Unknown names do nothing.
    Q_INVOKABLE void selectTab(const QString& rawValue);
    // The window was shown: refresh the permission answers.
    void appeared();

    // The view model a page is created with; null for a page that has none.
    void setPageModel(SettingsTab tab, QObject* model);
    Q_INVOKABLE QObject* pageModel(const QString& rawValue) const;

  Q_SIGNALS:
    void selectedTabChanged();

  private:
    void select(SettingsTab tab, bool animated);

    SettingsTab selected_ = SettingsTab::general;
    bool animates_ = false;
    std::map<SettingsTab, QObject*> pageModels_;
    std::vector<Subscription> subscriptions_;
};

}  // namespace corvel
