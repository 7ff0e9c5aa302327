// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include "backends/session/ApplicationReportGate.h"
#include "backends/session/DesktopEntryIndex.h"
#include "backends/session/DesktopIntegration.h"
#include "backends/session/SessionBusService.h"
#include "platform/ApplicationTracker.h"
#include "platform/DescriptorWatcher.h"
#include "platform/RunLoop.h"
#include "platform/Timer.h"

namespace corvel {

// The session's application tracker: one integration for the desktop that runs, chosen at
// start and again whenever the desktop on the bus changes — GNOME Shell (our extension) when
// org.gnome.Shell is there, KDE Plasma (our KWin script) when org.kde.KWin is, else a wlroots
// compositor's window list under Wayland, else the X server's window under the pointer. What
// it reports is matched to the installed desktop entries, gathered by ApplicationReportGate,
// and forgotten whenever the integration stops tracking.
class SessionApplicationTracker final : public QObject, public ApplicationTracker {
    Q_OBJECT
  public:
    struct Environment {
        std::string waylandDisplay;  // WAYLAND_DISPLAY, empty when not under Wayland
        std::string x11Display;      // DISPLAY
        QString kwinScript;          // our KWin script's file
        static Environment fromSession(const std::optional<std::filesystem::path>& resources);
    };

    // `service`: where the desktop's own integrations report (none without a session bus).
    SessionApplicationTracker(RunLoop& runLoop, DescriptorWatcher& watcher,
                              SessionBusService* service, DesktopEntryIndex index,
                              Environment environment);
    ~SessionApplicationTracker() override;

    const std::optional<TrackedApplication>& application() const override {
        return gate_.delivered();
    }
    TrackerStatus status() const override { return status_; }
    Signal<>& changed() override { return changed_; }
    std::vector<TrackedApplication> installedApplications() override;
    bool isRunning(const TrackedApplication& application) const override;

  private:
    void watchDesktop(const QString& name);
    void choose();
    // A new integration for the desktop chosen; `retrying`: the last one's connection broke.
    void replace(bool retrying);
    std::unique_ptr<DesktopIntegration> make(TrackerStatus::Integration kind);
    void window(std::optional<WindowIdentity> window);
    static bool isThisProgram(const TrackedApplication& application);
    void statusChanged(TrackerStatus status);
    // One line in the log when tracking stops being possible, with what to do about it.
    static void describe(const TrackerStatus& status);

    RunLoop& runLoop_;
    DescriptorWatcher& watcher_;
    SessionBusService* service_;
    DesktopEntryIndex index_;
    Environment environment_;
    ApplicationReportGate gate_;
    TrackerStatus status_;
    Signal<> changed_;
    // Whether the desktops' names are owned on the bus, once the bus has said.
    std::map<QString, bool> present_;
    std::optional<TrackerStatus::Integration> kind_;
    std::unique_ptr<DesktopIntegration> integration_;
    std::shared_ptr<bool> current_;                 // expires when the integration is replaced
    static constexpr double firstRetryDelay = 1.0;  // seconds
    static constexpr double lastRetryDelay = 60.0;
    bool wasTracking_ = false;
    double retryDelay_ = firstRetryDelay;
    std::shared_ptr<Timer> retry_;
};

}  // namespace corvel
