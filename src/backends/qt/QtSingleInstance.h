// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

#include <QByteArray>
#include <QString>

class QLockFile;

namespace corvel {

// One running program per user: the first start holds a lock file in the user's runtime
// folder, which a later start finds taken. (A later start then speaks to the running program
// over its service on the session bus, the one way in.) A lock left by a program that died is
// taken over.
class QtSingleInstance {
  public:
    enum class Role {
        primary,    // this process runs the program
        secondary,  // another running program holds the lock
    };

    // What a launch carries for the window it should bring forward: an xdg-activation token
    // (Wayland) or a startup id (X11). Either may be empty.
    struct Activation {
        QByteArray xdgActivationToken;
        QByteArray startupId;

        bool empty() const { return xdgActivationToken.isEmpty() && startupId.isEmpty(); }
        bool operator==(const Activation&) const = default;
    };

    // `directory` holds the lock; empty: the user's runtime folder.
    explicit QtSingleInstance(QString directory = {});
    ~QtSingleInstance();
    QtSingleInstance(const QtSingleInstance&) = delete;
    QtSingleInstance& operator=(const QtSingleInstance&) = delete;

    Role claim();

    // What this process was launched with (XDG_ACTIVATION_TOKEN, DESKTOP_STARTUP_ID). Read it
    // before the application object exists: Qt takes the startup id out of the environment.
    static Activation fromEnvironment();

  private:
    QString directory_;
    std::unique_ptr<QLockFile> lock_;
};

}  // namespace corvel
