// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/session/SessionApplicationTracker.h"

#include <QDBusConnectionInterface>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include <signal.h>
#include <unistd.h>

#include "backends/session/BusIntegration.h"
#include "backends/session/GnomeShellIntegration.h"
#include "backends/session/KWinIntegration.h"
#include "backends/session/WlrootsIntegration.h"
#include "backends/session/X11Integration.h"
#include "platform/Log.h"

namespace corvel {
namespace {

using Integration = TrackerStatus::Integration;

// An unset variable becomes an empty string, since a std::string must not be built from a null
// pointer. Unset and empty are therefore the same to choose().
std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

}  // namespace

// Without a resources directory kwinScript stays empty; the two displays are filled in all the
// same.
SessionApplicationTracker::Environment SessionApplicationTracker::Environment::fromSession(
    const std::optional<std::filesystem::path>& resources) {
    Environment environment;
    // The qualified name is needed because the local variable hides the function called
    // environment.
    environment.waylandDisplay = corvel::environment("WAYLAND_DISPLAY");
    environment.x11Display = corvel::environment("DISPLAY");
    if (resources)
        environment.kwinScript =
            QString::fromStdString((*resources / "kwin/corvel-tracker.js").string());
    return environment;
}

// With a bus service the choice waits until the bus has answered for both desktop names; without
// one it is made here, from the display variables alone. status_ is set before that, because
// choose() can lead straight to statusChanged(), which compares against it.
SessionApplicationTracker::SessionApplicationTracker(RunLoop& runLoop, DescriptorWatcher& watcher,
                                                     SessionBusService* service,
                                                     DesktopEntryIndex index,
                                                     Environment environment)
    : runLoop_(runLoop),
      watcher_(watcher),
      service_(service),
      index_(std::move(index)),
      environment_(std::move(environment)),
      gate_(runLoop, [this](const std::optional<TrackedApplication>&) { changed_.emit(); }) {
    status_ = {Integration::none, TrackerStatus::State::connecting, {}, {}};
    if (service_) {
        service_->setReportHandler(
            [this](SessionBusService::Reporter reporter, const QVariantMap& report) {
                // A script or extension may still report after another integration has taken over,
                // so the sender's kind must match the one in use. The cast gives null when there
                // is no integration or it is not one that reports over the bus.
                auto* bus = dynamic_cast<BusIntegration*>(integration_.get());
                if (bus && bus->reporter() == reporter) bus->reported(report);
            });
        watchDesktop(QString::fromLatin1(SessionBusService::gnomeShellName));
        watchDesktop(QString::fromLatin1(SessionBusService::kwinName));
    } else {
        choose();
    }
}

// The timer and the report handler both hold this object's address, so they are cut off before the
// members go.
SessionApplicationTracker::~SessionApplicationTracker() {
    if (retry_) retry_->invalidate();
    if (service_) service_->setReportHandler({});
    // Destroyed while gate_ and status_ still exist, since its sink leads back to them.
    integration_.reset();
}

// Watches first and asks second, so a change of owner between the two is not lost.
void SessionApplicationTracker::watchDesktop(const QString& name) {
    QDBusConnection bus = service_->connection();
    auto* watcher =
        new QDBusServiceWatcher(name, bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString& owned, const QString&, const QString& owner) {
                present_[owned] = !owner.isEmpty();
                choose();
            });
    auto* call = new QDBusPendingCallWatcher(
        bus.interface()->asyncCall(QStringLiteral("NameHasOwner"), name), this);
    connect(call, &QDBusPendingCallWatcher::finished, this,
            [this, name](QDBusPendingCallWatcher* answer) {
                const QDBusPendingReply<bool> reply = *answer;
                answer->deleteLater();
                if (present_.contains(name)) return;  // an announcement was newer
                // A failed question counts as absent. Without an entry for the name, choose()
                // would go on waiting until the name changed hands.
                present_[name] = !reply.isError() && reply.value();
                choose();
            });
}

// The first match wins, in the order Shell, KWin, Wayland, X11. Wayland has to be tested before
// X11 because a Wayland session commonly sets DISPLAY too, for Xwayland.
void SessionApplicationTracker::choose() {
    // The 2 is the number of names given to watchDesktop(), each of which adds one entry; watching
    // another name means raising it. Choosing after the first answer could start one integration
    // only to replace it at the second.
    if (service_ && present_.size() < 2) return;  // the bus has not answered yet
    auto present = [this](const char* name) {
        const auto found = present_.find(QString::fromLatin1(name));
        return found != present_.end() && found->second;
    };
    Integration kind = Integration::none;
    if (present(SessionBusService::gnomeShellName)) {
        kind = Integration::gnomeShell;
    } else if (present(SessionBusService::kwinName)) {
        kind = Integration::kwin;
    } else if (!environment_.waylandDisplay.empty()) {
        kind = Integration::wlroots;
    } else if (!environment_.x11Display.empty()) {
        kind = Integration::x11;
    }
    // kind_ is empty before the first choice, so even "none" passes here once and gets its
    // unavailable status. Later announcements that do not alter the choice leave the running
    // integration alone.
    if (kind_ == kind) return;
    kind_ = kind;
    retryDelay_ = firstRetryDelay;
    replace(false);
}

void SessionApplicationTracker::replace(bool retrying) {
    const Integration kind = kind_.value_or(Integration::none);
    // A retry scheduled for the former integration must not fire later and replace the new one.
    if (retry_) retry_->invalidate();
    retry_.reset();
    // Kept over a retry, so that a reconnection which fails before it ever tracks can still
    // schedule the next. A newly chosen desktop has to track once first.
    wasTracking_ = retrying;
    // The integration being replaced may be the one calling: it goes on a later turn.
    if (integration_)
        runLoop_.post([old = std::shared_ptr<DesktopIntegration>(std::move(integration_))] {});
    // From here the old integration's sink calls find their token expired, though the object
    // itself lives until the posted task is gone.
    current_.reset();
    gate_.clear();
    integration_ = make(kind);
    if (!integration_) {
        statusChanged({Integration::none,
                       TrackerStatus::State::unavailable,
                       UserMessage("Corvel runs outside a graphical session."),
                       {}});
    }
}

// The token exists before the integration does, because a constructor may call the sink at once,
// as KWinIntegration does.
std::unique_ptr<DesktopIntegration> SessionApplicationTracker::make(Integration kind) {
    // An integration's reports count only while it is the one in use.
    current_ = std::make_shared<bool>(true);
    std::weak_ptr<bool> current = current_;
    DesktopIntegration::Sink sink{[this, current](std::optional<WindowIdentity> window) {
                                      if (!current.expired()) this->window(std::move(window));
                                  },
                                  [this, current](TrackerStatus status) {
                                      if (!current.expired()) statusChanged(std::move(status));
                                  }};
    // service_ is used unchecked for the two bus desktops: choose() picks them only from present_,
    // which is filled only when there is a service.
    switch (kind) {
        case Integration::gnomeShell:
            return std::make_unique<GnomeShellIntegration>(service_->connection(), std::move(sink));
        case Integration::kwin:
            return std::make_unique<KWinIntegration>(service_->connection(),
                                                     environment_.kwinScript, std::move(sink));
        case Integration::wlroots:
            return std::make_unique<WlrootsIntegration>(runLoop_, watcher_, std::move(sink),
                                                        environment_.waylandDisplay);
        case Integration::x11:
            return std::make_unique<X11Integration>(runLoop_, watcher_, std::move(sink),
                                                    environment_.x11Display);
        case Integration::none:
            break;
    }
    return nullptr;
}

void SessionApplicationTracker::window(std::optional<WindowIdentity> window) {
    // A window that arrives in another state is dropped, not kept for later.
    if (!status_.tracking()) return;
    // A window whose id is not known yet counts as none: nothing stale stays in force.
    std::optional<TrackedApplication> application = window ? index_.resolve(*window) : std::nullopt;
    if (application) application->isThisProgram = isThisProgram(*application);
    gate_.report(std::move(application));
}

// Corvel's windows carry its desktop entries' ids as their app ids; where the desktop says
// which process a window is, that settles it.
bool SessionApplicationTracker::isThisProgram(const TrackedApplication& application) {
    // Once a pid is known the id is not consulted, so another process carrying one of our ids does
    // not count as this program.
    if (application.pid > 0) return application.pid == static_cast<std::int64_t>(::getpid());
    return TrackedApplication::isProgramID(application.id);
}

// The filter works on a local list, so index_ can still resolve Corvel's own windows.
std::vector<TrackedApplication> SessionApplicationTracker::installedApplications() {
    std::vector<TrackedApplication> installed = index_.installed();
    std::erase_if(installed, [](const TrackedApplication& application) {
        return TrackedApplication::isProgramID(application.id);
    });
    return installed;
}

bool SessionApplicationTracker::isRunning(const TrackedApplication& application) const {
    // kill() takes zero and negative numbers as process groups, so they must not reach it.
    if (application.pid <= 0) return false;
    // Signal 0 delivers nothing and only tests for the process; EPERM means that it exists but may
    // not be signalled by us.
    return ::kill(static_cast<pid_t>(application.pid), 0) == 0 || errno == EPERM;
}

void SessionApplicationTracker::statusChanged(TrackerStatus status) {
    using State = TrackerStatus::State;
    // A connection of our own that broke (the X server's, the compositor's) is made again when
    // the display returns: asked for after a pause that doubles up to a minute.
    const bool ownConnection =
        status.integration == Integration::x11 || status.integration == Integration::wlroots;
    if (status.tracking()) {
        wasTracking_ = true;
        retryDelay_ = firstRetryDelay;
    } else if (ownConnection && wasTracking_ && status.state == State::unavailable && !retry_) {
        // The waits are 1, 2, 4, 8, 16, 32 and then 60 s, as 64 is cut to the limit. This stands
        // before the equality check below, so that a repeated unavailable status still schedules
        // the next attempt.
        retry_ = runLoop_.scheduleTimer(retryDelay_, false, RunLoop::Mode::commonModes, [this] {
            retry_.reset();
            // Doubled before replace(), because the new integration may fail inside its
            // constructor and schedule the next wait from there.
            retryDelay_ = std::min(retryDelay_ * 2, lastRetryDelay);
            replace(true);  // and again while it fails
        });
    }
    if (status == status_) return;
    status_ = std::move(status);
    // Done before changed_ goes out, so that a listener does not find the last application in
    // force under a status that has stopped tracking.
    if (!status_.tracking()) gate_.clear();
    describe(status_);
    changed_.emit();
}

// Reached only for a status that differs from the one before, so the same failure repeated in a
// row gives one line.
void SessionApplicationTracker::describe(const TrackerStatus& status) {
    using State = TrackerStatus::State;
    if (status.state == State::tracking || status.state == State::connecting) return;
    std::string line =
        "⚠️ Corvel cannot tell which application is in use: " + status.reason.english();
    if (!status.enableCommand.empty()) line += " Enable it with: " + status.enableCommand;
    Log::line(line);
}

}  // namespace corvel
