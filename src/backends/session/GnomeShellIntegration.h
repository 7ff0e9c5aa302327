// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include "backends/session/BusIntegration.h"

namespace corvel {

// GNOME Shell (Wayland and X11): our Shell extension, installed by the package for the Shell
// to load; GNOME lets no other program see its windows. The Shell must have it enabled: this
// follows the extension's state (org.gnome.Shell.Extensions) and says when it is missing,
// disabled or broken, and which command enables it. The extension reports the window under
// the pointer, else the focused one; when the Shell restarts or the extension is turned off,
// the window in use is forgotten until it reports again.
class GnomeShellIntegration final : public QObject, public BusIntegration {
    Q_OBJECT
  public:
    // GNOME 45 and later load extensions as ES modules, 43 and 44 as scripts: one extension
    // of each form, each naming its Shell versions.
    static constexpr const char* moduleUuid = "corvel@corvel.org";
    static constexpr const char* legacyUuid = "corvel-legacy@corvel.org";
    // The uuid of the form a Shell of this version loads ("43.9", "46.2").
    static QString uuidFor(const QString& shellVersion);

    GnomeShellIntegration(QDBusConnection connection, Sink sink);

    SessionBusService::Reporter reporter() const override {
        return SessionBusService::Reporter::gnomeShell;
    }
    void reported(const QVariantMap& report) override;

    // What a state of the extension (GetExtensionInfo's "state", "error") means here.
    static TrackerStatus statusFor(const QString& uuid, const QVariantMap& info);

  private Q_SLOTS:
    void extensionStateChanged(const QString& uuid, const QVariantMap& info);

  private:
    void shellAppeared();
    void askState();
    void stateChanged(const QVariantMap& info);

    QDBusConnection connection_;
    Sink sink_;
    QString uuid_;
    bool enabled_ = false;
    std::optional<QVariantMap> held_;
    unsigned generation_ = 0;
};

}  // namespace corvel
