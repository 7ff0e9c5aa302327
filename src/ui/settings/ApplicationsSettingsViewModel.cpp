// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/settings/ApplicationsSettingsViewModel.h"

#include <algorithm>

#include <QClipboard>
#include <QGuiApplication>
#include <QVariantMap>

#include "ui/QtText.h"
#include "ui/settings/ApplicationIcons.h"

namespace corvel {
namespace {

using State = TrackerStatus::State;
using Integration = TrackerStatus::Integration;

// Turns the shared state's tracker status, application in force, recent applications and rules
// into texts, lists and rows for the page, and sends the page's edits back to that state. Getters
// read the state afresh on each call, while the rule rows are rebuilt whole whenever the state
// changes. Opening the chooser takes a snapshot of the installed applications, which the search
// then filters together with the current rules. Adding a rule closes the chooser, which drops both
// the snapshot and the search text. Without a state the getters fall back to empty or
// "unavailable" values, and the edits do nothing.
bool extensionTrouble(State state) {
    return state == State::extensionMissing || state == State::extensionDisabled ||
           state == State::extensionFailed;
}

}  // namespace

ApplicationsSettingsViewModel::ApplicationsSettingsViewModel(const UiContext& context,
                                                             ShowPage showPage, QObject* parent)
    : ViewModel(context, parent), showPage_(std::move(showPage)) {
    // Fills the rows at once, so hasRules() and the list are right before the first
    // stateDidChange().
    rebuildRows();
}

// Folds the tracker's states into four words: the three extension states share "extension", and a
// state that is gone reads like one that cannot track.
QString ApplicationsSettingsViewModel::tracking() const {
    auto current = state();
    if (!current) return QStringLiteral("unavailable");
    const State trackerState = current->applicationTracking.get().state;
    if (trackerState == State::tracking) return QStringLiteral("tracking");
    if (trackerState == State::connecting) return QStringLiteral("connecting");
    if (extensionTrouble(trackerState)) return QStringLiteral("extension");
    return QStringLiteral("unavailable");
}

QString ApplicationsSettingsViewModel::trackingTitle() const {
    auto current = state();
    // A missing state counts as unavailable, so the title then agrees with tracking().
    const State trackerState =
        current ? current->applicationTracking.get().state : State::unavailable;
    // There is no default case, so a compiler that checks enum switches can point out a new state;
    // until it has a case, it gets the title at the end.
    switch (trackerState) {
        case State::tracking:
            return text("Corvel knows which application you use");
        case State::connecting:
            return text("Corvel is asking the desktop which application is in use");
        case State::extensionDisabled:
            return text("Turn on Corvel's GNOME Shell extension");
        case State::extensionMissing:
        case State::extensionFailed:
            return text("Corvel's GNOME Shell extension is not working");
        case State::unavailable:
            break;
    }
    return text("Rules cannot apply on this desktop");
}

QString ApplicationsSettingsViewModel::trackingDetail() const {
    auto current = state();
    if (!current) return {};
    const TrackerStatus& status = current->applicationTracking.get();
    switch (status.state) {
        case State::tracking:
            // Which window counts depends on the integration: wlroots reports the focused window,
            // the other three named ones the window under the pointer.
            switch (status.integration) {
                case Integration::x11:
                    return text("It follows the window under the pointer.");
                case Integration::kwin:
                    return text("Corvel's KWin script tells it which window is under the pointer.");
                case Integration::gnomeShell:
                    return text(
                        "Corvel's GNOME Shell extension tells it which window is under the "
                        "pointer.");
                case Integration::wlroots:
                    return text(
                        "This compositor tells Corvel which window is active: rules follow the "
                        "focused window.");
                // This leaves the inner switch only, and the general sentence below it is
                // returned.
                case Integration::none:
                    break;
            }
            return text(
                "It follows the window under the pointer, or the focused one where the desktop "
                "does not tell.");
        case State::connecting:
            return text("Rules apply as soon as the desktop answers.");
        case State::extensionDisabled:
            // The text ends in a colon because the page follows it with enableCommand(), which is
            // filled in this state too.
            return text(
                "GNOME offers other programs no other way to tell which application is in use. "
                "Turn the extension on in the Extensions application, or with this command:");
        // The missing, failed and unavailable states end up here and are explained by the
        // tracker's own reason.
        default:
            break;
    }
    const std::string reason = context().l10n.message(status.reason);
    // A status without a reason still gets a sentence, so the detail is never blank while there is
    // a state.
    return reason.empty()
               ? text("This desktop does not tell other programs which application is in use.")
               : qstring(reason);
}

QString ApplicationsSettingsViewModel::enableCommand() const {
    auto current = state();
    if (!current) return {};
    const TrackerStatus& status = current->applicationTracking.get();
    // The command is passed on only in the three extension states, even if the status carries one
    // in another state.
    return extensionTrouble(status.state) ? qstring(status.enableCommand) : QString();
}

QString ApplicationsSettingsViewModel::inUseName() const {
    auto current = state();
    if (!current) return {};
    const auto& application = current->applicationInForce.get();
    // Corvel's own windows count as no application, so the name and the icon are empty together.
    if (!application || application->isThisProgram) return {};
    return qstring(application->name.empty() ? application->id : application->name);
}

QString ApplicationsSettingsViewModel::inUseIcon() const {
    auto current = state();
    if (!current) return {};
    const auto& application = current->applicationInForce.get();
    if (!application || application->isThisProgram) return {};
    return ApplicationIcons::source(application->icon);
}

// The titles follow the order of allCases, the order that a row's modeIndex and the index given to
// setMode() count in.
QStringList ApplicationsSettingsViewModel::modeTitles() const {
    QStringList titles;
    for (const auto& row : allCases<ApplicationMode>())
        titles.append(text(row.display));
    return titles;
}

// Opening and closing both start from an empty search. A call that changes nothing returns early,
// so an open chooser keeps its snapshot and disappeared() costs nothing when it is already closed.
void ApplicationsSettingsViewModel::setChoosing(bool choosing) {
    if (choosing == choosing_) return;
    choosing_ = choosing;
    searchText_.clear();
    // The installed applications as they are when the chooser opens.
    installed_ = choosing ? context().services.applications.installedApplications()
                          : std::vector<TrackedApplication>{};
    // Sorted once here by the user's locale. installedMatching() keeps this order, so cutting its
    // result short leaves the first names of the alphabet.
    std::sort(installed_.begin(), installed_.end(), [](const auto& a, const auto& b) {
        return QString::localeAwareCompare(qstring(a.name), qstring(b.name)) < 0;
    });
    // Comes last, so whoever reads the lists on the signal finds the new flag, search and snapshot
    // together.
    notifyChanges();
}

void ApplicationsSettingsViewModel::setSearchText(const QString& text) {
    if (text == searchText_) return;
    searchText_ = text;
    notifyChanges();
}

// Called once with true and once with false, it puts each recent application without a rule in
// exactly one of the two lists, in the order of the recent list.
std::vector<TrackedApplication> ApplicationsSettingsViewModel::seen(bool running) const {
    std::vector<TrackedApplication> found;
    auto current = state();
    if (!current) return found;
    const ApplicationTracker& tracker = context().services.applications;
    for (const TrackedApplication& application : current->recentApplications.get()) {
        if (findRule(current->applicationRules.get(), application.id)) continue;
        const auto& inForce = current->applicationInForce.get();
        // The application in force counts as running even when the tracker finds no process for
        // it. With "a" in force and isRunning() false, "a" is listed by seen(true) and not by
        // seen(false).
        const bool runs = tracker.isRunning(application) ||
                          (inForce && inForce->id == application.id && !inForce->isThisProgram);
        if (runs == running) found.push_back(application);
    }
    return found;
}

// Gives the full list of matches, without the display limit, because moreInstalled() needs the
// true count.
std::vector<TrackedApplication> ApplicationsSettingsViewModel::installedMatching() const {
    std::vector<TrackedApplication> found;
    auto current = state();
    // Spaces around the search do not count, and a search of spaces alone matches everything.
    const QString search = searchText_.trimmed();
    for (const TrackedApplication& application : installed_) {
        if (current && findRule(current->applicationRules.get(), application.id)) continue;
        // A match in the name or in the id is enough, whatever the case: "edit" finds "Text
        // Editor".
        if (!search.isEmpty() && !qstring(application.name).contains(search, Qt::CaseInsensitive) &&
            !qstring(application.id).contains(search, Qt::CaseInsensitive))
            continue;
        found.push_back(application);
    }
    return found;
}

// Builds the maps for all three chooser lists, so their keys stay the same; an application without
// a name shows its id.
QVariantList ApplicationsSettingsViewModel::entries(
    const std::vector<TrackedApplication>& applications) const {
    QVariantList list;
    for (const TrackedApplication& application : applications) {
        list.append(QVariantMap{
            {QStringLiteral("applicationID"), qstring(application.id)},
            {QStringLiteral("name"),
             qstring(application.name.empty() ? application.id : application.name)},
            {QStringLiteral("iconSource"), ApplicationIcons::source(application.icon)}});
    }
    return list;
}

QVariantList ApplicationsSettingsViewModel::runningNow() const {
    // A closed chooser gives an empty list without asking the tracker about processes.
    return choosing_ ? entries(seen(true)) : QVariantList{};
}

QVariantList ApplicationsSettingsViewModel::seenRecently() const {
    return choosing_ ? entries(seen(false)) : QVariantList{};
}

QVariantList ApplicationsSettingsViewModel::installedMatches() const {
    if (!choosing_) return {};
    std::vector<TrackedApplication> found = installedMatching();
    // Only a longer list is cut, since resize() on a shorter one would pad it with blank
    // applications.
    if (found.size() > static_cast<std::size_t>(mostInstalledShown))
        found.resize(static_cast<std::size_t>(mostInstalledShown));
    return entries(found);
}

QString ApplicationsSettingsViewModel::moreInstalled() const {
    if (!choosing_) return {};
    // Counted in a signed type so the subtraction below stays plain: 11 matches with 8 shown give
    // "3 more", and 8 or fewer give no text.
    const auto count = static_cast<long long>(installedMatching().size());
    if (count <= mostInstalledShown) return {};
    return qstring(context().l10n.format("%lld more: narrow the search to find them.",
                                         {count - mostInstalledShown}));
}

// Looks an id up among the recent applications first, then in the chooser's snapshot, and gives
// null for an id in neither. The pointer leads into one of those lists, so it holds only until
// that list changes.
const TrackedApplication* ApplicationsSettingsViewModel::offered(
    const QString& applicationID) const {
    const std::string id = applicationID.toStdString();
    const auto matches = [&id](const TrackedApplication& application) {
        return application.id == id;
    };
    if (auto current = state()) {
        const auto& recent = current->recentApplications.get();
        if (auto it = std::find_if(recent.begin(), recent.end(), matches); it != recent.end())
            return &*it;
    }
    if (auto it = std::find_if(installed_.begin(), installed_.end(), matches);
        it != installed_.end())
        return &*it;
    return nullptr;
}

void ApplicationsSettingsViewModel::add(const QString& applicationID) {
    auto current = state();
    if (!current) return;
    // An id that is not offered adds no rule, but the chooser closes all the same.
    if (const TrackedApplication* application = offered(applicationID)) {
        const TrackedApplication chosen = *application;  // the list may change with the rule
        current->addApplicationRule(chosen);
    }
    setChoosing(false);
}

void ApplicationsSettingsViewModel::setMode(const QString& applicationID, int index) {
    auto current = state();
    // An index outside the modes gives no value, and the rule then stays as it is.
    const auto mode = caseAt<ApplicationMode>(index);
    if (!current || !mode) return;
    current->setApplicationMode(applicationID.toStdString(), *mode);
}

void ApplicationsSettingsViewModel::remove(const QString& applicationID) {
    if (auto current = state()) current->removeApplicationRule(applicationID.toStdString());
}

void ApplicationsSettingsViewModel::editSettings(const QString& applicationID) {
    auto current = state();
    if (!current) return;
    const ApplicationRule* rule =
        findRule(current->applicationRules.get(), applicationID.toStdString());
    // A rule that is off has no settings to edit, so neither the edited application nor the page
    // changes.
    if (!rule || !rule->hasOwnSettings()) return;
    // Set before the page is shown, so the Scrolling page opens on this application's settings.
    current->editedApplicationID = rule->id;
    // The callback is optional: the constructor's default is an empty one.
    if (showPage_) showPage_(SettingsTab::scrolling);
}

void ApplicationsSettingsViewModel::copyEnableCommand() {
    if (auto* clipboard = QGuiApplication::clipboard()) clipboard->setText(enableCommand());
}

// Leaving the page closes the chooser, so the next visit starts with an empty search and reads the
// installed applications again.
void ApplicationsSettingsViewModel::disappeared() {
    setChoosing(false);
}

void ApplicationsSettingsViewModel::stateDidChange() {
    rebuildRows();
}

// Replaces every row instead of patching single ones. Without a state the list becomes empty, and
// hasRules() turns false with it.
void ApplicationsSettingsViewModel::rebuildRows() {
    std::vector<ApplicationRowsModel::Row> rows;
    if (auto current = state()) {
        const auto& inForce = current->applicationInForce.get();
        for (const ApplicationRule& rule : current->applicationRules.get()) {
            ApplicationRowsModel::Row row;
            row.id = qstring(rule.id);
            row.name = qstring(rule.name.empty() ? rule.id : rule.name);
            row.iconSource = ApplicationIcons::source(rule.icon);
            row.modeIndex = static_cast<int>(caseIndex(rule.mode));
            row.detail = text(rule.hasOwnSettings() ? "Its own scrolling, gestures and buttons."
                                                    : "Corvel leaves the mouse alone here.");
            // At most the rule of the application in force is marked, and none while Corvel's own
            // window is in front.
            row.inUse = inForce && !inForce->isThisProgram && inForce->id == rule.id;
            rows.push_back(std::move(row));
        }
    }
    rules_.setRows(std::move(rows));
}

}  // namespace corvel
