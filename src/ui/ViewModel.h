// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

#include "platform/Signal.h"
#include "ui/ActiveProfile.h"
#include "ui/UiContext.h"
#include "ui/WatchedObject.h"

namespace corvel {

// The base of every view model: a QObject over the central state, the permissions, the
// language and the appearance. Each property a page derives from them has a notify signal of
// its own, which fires once a stored change altered that property's value (WatchedObject), so
// QML reads again only what changed.
//
// Edits follow one convention: read the profile in force, change one field, store the whole
// profile for the selected mouse (or the shared profile when none is selected) — see
// editActiveProfile. Anything else the page changes goes straight to its property of the state.
class ViewModel : public corvel::WatchedObject {
    Q_OBJECT
    // Known to QML (and its linter) as the base of the view models, never made there. Subclasses
    // name it with its namespace: the type registrar of Qt 6.4 only finds a base by its full name.
    QML_ANONYMOUS
    // The service state that several views show: the master switch, whether the service runs
    // (switched on and the tap running) and its status text.
    Q_PROPERTY(bool isEnabled READ isEnabled WRITE setEnabled NOTIFY isEnabledChanged)
    Q_PROPERTY(bool serviceActive READ serviceActive NOTIFY serviceActiveChanged)
    Q_PROPERTY(QString runtimeStatus READ runtimeStatus NOTIFY runtimeStatusChanged)

  public:
    explicit ViewModel(const UiContext& context, QObject* parent = nullptr);
    ~ViewModel() override;

    bool isEnabled() const;
    void setEnabled(bool enabled);
    bool serviceActive() const;
    QString runtimeStatus() const;

  Q_SIGNALS:
    void isEnabledChanged();
    void serviceActiveChanged();
    void runtimeStatusChanged();

  protected:
    const UiContext& context() const { return context_; }
    // The central state, or null once it is gone.
    std::shared_ptr<AppState> state() const { return state_.lock(); }
    const ActiveProfile& activeProfile() const { return activeProfile_; }
    // A switch of the central state (off once the state is gone), and turning it.
    bool stateFlag(Observable<bool> AppState::*flag) const;
    void setStateFlag(Observable<bool> AppState::*flag, bool on);
    // The text of an English key in the current language.
    QString text(std::string_view key) const;

    // Reads the profile in force, applies `edit` and stores it: one notification, one save.
    void editActiveProfile(const std::function<void(DeviceProfile&)>& edit);

    // Called after every stored change of what the view model observes, before the properties
    // that changed say so.
    virtual void stateDidChange() {}

  private:
    void observedChange();

    UiContext context_;
    std::weak_ptr<AppState> state_;
    ActiveProfile activeProfile_;
    std::vector<Subscription> subscriptions_;
};

}  // namespace corvel
