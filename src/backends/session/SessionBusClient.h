// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>
#include <QVariantList>

#include "backends/session/SessionBusService.h"
#include "platform/Result.h"

namespace corvel {

// Another process of the session speaking to the running Corvel over its service: a second
// start handing over its activation, and the command line's switch and status. Every call
// waits for its answer (at most `timeout`): these processes do nothing else meanwhile.
class SessionBusClient {
  public:
    static constexpr int timeout = 5000;  // milliseconds

    // What the running Corvel says of itself.
    struct State {
        bool enabled = false;
        QString applicationInForce;
        bool applicationFullScreen = false;
        QString profileInForce;
        QString pauseReason;
    };

    // Why a call went unanswered: no running Corvel (nobody holds the name), or something else
    // (no session bus, a refusal, no answer in time).
    enum class Failure { none, notRunning, other };

    explicit SessionBusClient(QDBusConnection connection);

    // Brings the settings window forward, lending it what the launch gave this process. Waits
    // up to `waitForName` milliseconds for a Corvel that is starting to take its name.
    Status activate(const SessionBusService::Activation& activation, int waitForName = 0);
    Status setEnabled(bool enabled);
    Status toggle();
    Result<State> state();

    // Of the last call that failed.
    Failure failure() const { return failure_; }

  private:
    QDBusMessage call(const QString& interface, const QString& method, const QVariantList& args);
    Status outcome(const QDBusMessage& reply);

    QDBusConnection connection_;
    Failure failure_ = Failure::none;
};

}  // namespace corvel
