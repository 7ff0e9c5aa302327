// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include "backends/session/BusIntegration.h"

namespace corvel {

// KDE Plasma (Wayland and X11): our KWin script, loaded into KWin over org.kde.KWin
// /Scripting as "corvel-tracker" and run (Plasma 6 at /Scripting/ScriptN, Plasma 5 at /N). It
// reports the window under the pointer, else the active one, to our bus service. A script an
// earlier run left behind is unloaded first; when KWin goes away the window in use is
// forgotten, and the script is loaded again when KWin returns. Destroying this unloads it.
class KWinIntegration final : public QObject, public BusIntegration {
    Q_OBJECT
  public:
    static constexpr const char* pluginName = "corvel-tracker";

    KWinIntegration(QDBusConnection connection, QString scriptPath, Sink sink);
    ~KWinIntegration() override;

    SessionBusService::Reporter reporter() const override {
        return SessionBusService::Reporter::kwin;
    }
    void reported(const QVariantMap& report) override;

  private:
    void load();
    void run(int id, bool plasma6Path);
    void failed(const QString& what, const QString& error);
    void status(TrackerStatus::State state, UserMessage reason = {});

    QDBusConnection connection_;
    QString scriptPath_;
    Sink sink_;
    bool kwinPresent_ = false;
    bool running_ = false;
    unsigned generation_ = 0;  // answers for an earlier KWin are dropped
    static constexpr int mostAttempts = 10;
    static constexpr int retryMs = 100;  // the n-th retry waits n times this
    int attempts_ = 0;
};

}  // namespace corvel
