#pragma once

#include <functional>
#include <memory>

#include <QByteArray>
#include <QString>

class QLocalServer;
class QLocalSocket;
class QLockFile;

namespace corvel {

// One running program per user. The first start holds a lock file in the user's runtime folder
// and listens on a local socket beside it that only the user may connect to; a later start
// hands it a reopen request there, with what its launcher gave it to bring a window forward,
// and ends. A lock left by a program that died is taken over.
class QtSingleInstance {
  public:
    enum class Role {
        primary,    // this process runs the program
        secondary,  // the running program was asked to reopen; this process ends
        busy,       // a running program holds the lock but did not take the request
    };

    // What a launch carries for the window it should bring forward: an xdg-activation token
    // (Wayland) or a startup id (X11). Either may be empty.
    struct Activation {
        QByteArray xdgActivationToken;
        QByteArray startupId;

        bool empty() const { return xdgActivationToken.isEmpty() && startupId.isEmpty(); }
        bool operator==(const Activation&) const = default;
    };

    // The longest token or startup id that is handed over; a longer one is dropped.
    static constexpr qsizetype longestToken = 512;

    // `directory` holds the lock and the socket; empty: the user's runtime folder.
    explicit QtSingleInstance(QString directory = {});
    ~QtSingleInstance();
    QtSingleInstance(const QtSingleInstance&) = delete;
    QtSingleInstance& operator=(const QtSingleInstance&) = delete;

    // A later start hands `activation` to the running program with its request.
    Role claim(const Activation& activation = {});

    // What this process was launched with (XDG_ACTIVATION_TOKEN, DESKTOP_STARTUP_ID). Read it
    // before the application object exists: Qt takes the startup id out of the environment.
    static Activation fromEnvironment();

    // Runs on the main loop, in the primary, for each reopen request of a later start.
    std::function<void(const Activation&)> onReopen;

  private:
    void accept();
    void read(QLocalSocket& socket);

    QString directory_;
    std::unique_ptr<QLockFile> lock_;
    std::unique_ptr<QLocalServer> server_;
};

}  // namespace corvel
