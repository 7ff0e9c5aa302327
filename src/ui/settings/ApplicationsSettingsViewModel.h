// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include <QtQml/qqmlregistration.h>
#include <QString>
#include <QVariantList>

#include "platform/TrackedApplication.h"
#include "ui/ViewModel.h"
#include "ui/settings/ApplicationRowsModel.h"
#include "ui/settings/ShowPage.h"

namespace corvel {

// The Applications page: how Corvel learns which application is in use on this desktop (or why
// it cannot, and what to do), the rules (Off or Own settings, each removable), and the chooser
// that adds one: the applications running now, those seen recently, then every installed one
// with a search.
class ApplicationsSettingsViewModel : public corvel::ViewModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the settings window")
    // "tracking", "connecting", "unavailable" or "extension" (GNOME's extension is missing,
    // not enabled or failed).
    Q_PROPERTY(QString tracking READ tracking NOTIFY trackingChanged)
    Q_PROPERTY(QString trackingTitle READ trackingTitle NOTIFY trackingTitleChanged)
    Q_PROPERTY(QString trackingDetail READ trackingDetail NOTIFY trackingDetailChanged)
    // GNOME: the command that enables the extension; empty elsewhere.
    Q_PROPERTY(QString enableCommand READ enableCommand NOTIFY enableCommandChanged)
    // The application in use now, while one is known (Corvel's own windows are not one).
    Q_PROPERTY(QString inUseName READ inUseName NOTIFY inUseNameChanged)
    Q_PROPERTY(QString inUseIcon READ inUseIcon NOTIFY inUseIconChanged)
    Q_PROPERTY(bool hasRules READ hasRules NOTIFY hasRulesChanged)
    Q_PROPERTY(corvel::ApplicationRowsModel* rules READ rules CONSTANT)
    Q_PROPERTY(QStringList modeTitles READ modeTitles NOTIFY modeTitlesChanged)
    // The chooser, while open.
    Q_PROPERTY(bool choosing READ choosing WRITE setChoosing NOTIFY choosingChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    // Each: a list of {"applicationID", "name", "iconSource"}.
    Q_PROPERTY(QVariantList runningNow READ runningNow NOTIFY runningNowChanged)
    Q_PROPERTY(QVariantList seenRecently READ seenRecently NOTIFY seenRecentlyChanged)
    Q_PROPERTY(QVariantList installedMatches READ installedMatches NOTIFY installedMatchesChanged)
    // The installed applications that match but are not shown ("%d more").
    Q_PROPERTY(QString moreInstalled READ moreInstalled NOTIFY moreInstalledChanged)

  public:
    // Installed applications shown at once in the chooser; a search narrows the rest.
    static constexpr int mostInstalledShown = 8;

    explicit ApplicationsSettingsViewModel(const UiContext& context, ShowPage showPage = {},
                                           QObject* parent = nullptr);

    QString tracking() const;
    QString trackingTitle() const;
    QString trackingDetail() const;
    QString enableCommand() const;
    QString inUseName() const;
    QString inUseIcon() const;
    bool hasRules() const { return rules_.rowCount() > 0; }
    ApplicationRowsModel* rules() { return &rules_; }
    const ApplicationRowsModel& ruleRows() const { return rules_; }
    QStringList modeTitles() const;

    bool choosing() const { return choosing_; }
    void setChoosing(bool choosing);
    QString searchText() const { return searchText_; }
    void setSearchText(const QString& text);
    QVariantList runningNow() const;
    QVariantList seenRecently() const;
    QVariantList installedMatches() const;
    QString moreInstalled() const;

    // 0: Off, 1: Own settings.
    Q_INVOKABLE void setMode(const QString& applicationID, int index);
    Q_INVOKABLE void remove(const QString& applicationID);
    // Adds a rule for an application the chooser offered, and closes the chooser.
    Q_INVOKABLE void add(const QString& applicationID);
    // Makes the pages edit the application's own settings and shows the Scrolling page.
    Q_INVOKABLE void editSettings(const QString& applicationID);
    Q_INVOKABLE void copyEnableCommand();

    Q_INVOKABLE void disappeared();

  Q_SIGNALS:
    void trackingChanged();
    void trackingTitleChanged();
    void trackingDetailChanged();
    void enableCommandChanged();
    void inUseNameChanged();
    void inUseIconChanged();
    void hasRulesChanged();
    void modeTitlesChanged();
    void choosingChanged();
    void searchTextChanged();
    void runningNowChanged();
    void seenRecentlyChanged();
    void installedMatchesChanged();
    void moreInstalledChanged();

  protected:
    void stateDidChange() override;

  private:
    void rebuildRows();
    // The applications seen, split into those whose process still runs and the others, without
    // those that have a rule already.
    std::vector<TrackedApplication> seen(bool running) const;
    std::vector<TrackedApplication> installedMatching() const;
    QVariantList entries(const std::vector<TrackedApplication>& applications) const;
    const TrackedApplication* offered(const QString& applicationID) const;

    ShowPage showPage_;
    ApplicationRowsModel rules_;
    bool choosing_ = false;
    QString searchText_;
    // What the desktop lists as installed, read when the chooser opens.
    std::vector<TrackedApplication> installed_;
};

}  // namespace corvel
