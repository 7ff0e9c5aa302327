#include "backends/qt/QtSingleInstance.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>

#include "platform/Log.h"

namespace corvel {
namespace {

const QByteArray reopenRequest = QByteArrayLiteral("reopen\n");
// A request is a few bytes; a peer that sends more is not one of ours.
constexpr qint64 longestRequest = 64;
constexpr int answerTimeout = 2000;  // milliseconds

}  // namespace

QtSingleInstance::QtSingleInstance(QString directory) : directory_(std::move(directory)) {
    if (directory_.isEmpty()) {
        directory_ = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    }
}

QtSingleInstance::~QtSingleInstance() = default;

QtSingleInstance::Role QtSingleInstance::claim() {
    const QDir dir(directory_);
    const QString socketPath = dir.filePath(QStringLiteral("corvel.socket"));
    lock_ = std::make_unique<QLockFile>(dir.filePath(QStringLiteral("corvel.lock")));
    // Only a dead holder makes a lock stale, never its age: the program runs for days.
    lock_->setStaleLockTime(0);
    if (!lock_->tryLock(0)) {
        if (lock_->error() != QLockFile::LockFailedError) {
            // No usable runtime folder: run without the guard rather than not at all.
            Log::line("Could not take the single-instance lock in " + directory_.toStdString());
            lock_.reset();
            return Role::primary;
        }
        QLocalSocket socket;
        socket.connectToServer(socketPath);
        if (!socket.waitForConnected(answerTimeout)) return Role::busy;
        socket.write(reopenRequest);
        if (!socket.waitForBytesWritten(answerTimeout)) return Role::busy;
        socket.disconnectFromServer();
        return Role::secondary;
    }

    // A socket left by a program that died would refuse to be listened on.
    QLocalServer::removeServer(socketPath);
    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    QObject::connect(server_.get(), &QLocalServer::newConnection, server_.get(),
                     [this] { accept(); });
    if (!server_->listen(socketPath)) {
        Log::line("Could not listen for reopen requests: " + server_->errorString().toStdString());
    }
    return Role::primary;
}

void QtSingleInstance::accept() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QLocalSocket::readyRead, socket,
                         [this, socket] { read(*socket); });
        // What arrived with the connection may already be buffered.
        if (socket->bytesAvailable() > 0) read(*socket);
    }
}

void QtSingleInstance::read(QLocalSocket& socket) {
    if (socket.bytesAvailable() > longestRequest) {
        socket.abort();
        return;
    }
    if (!socket.canReadLine()) return;
    const QByteArray line = socket.readLine(longestRequest);
    socket.disconnectFromServer();
    if (line == reopenRequest && onReopen) onReopen();
}

}  // namespace corvel
