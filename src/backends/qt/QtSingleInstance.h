#pragma once

#include <functional>
#include <memory>

#include <QString>

class QLocalServer;
class QLocalSocket;
class QLockFile;

namespace corvel {

// One running program per user. The first start holds a lock file in the user's runtime folder
// and listens on a local socket beside it that only the user may connect to; a later start
// hands it a reopen request there and ends. A lock left by a program that died is taken over.
class QtSingleInstance {
  public:
    enum class Role {
        primary,    // this process runs the program
        secondary,  // the running program was asked to reopen; this process ends
        busy,       // a running program holds the lock but did not take the request
    };

    // `directory` holds the lock and the socket; empty: the user's runtime folder.
    explicit QtSingleInstance(QString directory = {});
    ~QtSingleInstance();
    QtSingleInstance(const QtSingleInstance&) = delete;
    QtSingleInstance& operator=(const QtSingleInstance&) = delete;

    Role claim();

    // Runs on the main loop, in the primary, for each reopen request of a later start.
    std::function<void()> onReopen;

  private:
    void accept();
    void read(QLocalSocket& socket);

    QString directory_;
    std::unique_ptr<QLockFile> lock_;
    std::unique_ptr<QLocalServer> server_;
};

}  // namespace corvel
