#include "backends/qt/QtSingleInstance.h"

#include <algorithm>
#include <optional>

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>

#include "platform/Log.h"

namespace corvel {
namespace {

// A request is one line: "reopen", optionally followed by one "key=value" of what the launch
// lent ("reopen xdg-activation-token=…" or "reopen startup-id=…").
const QByteArray reopenRequest = QByteArrayLiteral("reopen");
const QByteArray tokenKey = QByteArrayLiteral("xdg-activation-token=");
const QByteArray startupIdKey = QByteArrayLiteral("startup-id=");
// A peer that sends more than a request's longest line is not one of ours.
constexpr qint64 longestRequest = 64 + QtSingleInstance::longestToken;
constexpr int answerTimeout = 2000;  // milliseconds

// Tokens and startup ids are printable text without spaces; anything else is not handed on.
bool plainToken(const QByteArray& token) {
    return !token.isEmpty() && token.size() <= QtSingleInstance::longestToken &&
           std::all_of(token.begin(), token.end(), [](char c) { return c > ' ' && c < 0x7F; });
}

std::optional<QtSingleInstance::Activation> parse(QByteArray line) {
    if (!line.endsWith('\n')) return std::nullopt;
    line.chop(1);
    if (line == reopenRequest) return QtSingleInstance::Activation{};
    if (!line.startsWith(reopenRequest + ' ')) return std::nullopt;
    const QByteArray field = line.mid(reopenRequest.size() + 1);
    QtSingleInstance::Activation activation;
    if (field.startsWith(tokenKey)) {
        activation.xdgActivationToken = field.mid(tokenKey.size());
        if (!plainToken(activation.xdgActivationToken)) return std::nullopt;
    } else if (field.startsWith(startupIdKey)) {
        activation.startupId = field.mid(startupIdKey.size());
        if (!plainToken(activation.startupId)) return std::nullopt;
    } else {
        return std::nullopt;
    }
    return activation;
}

QByteArray requestFor(const QtSingleInstance::Activation& activation) {
    // Wayland's token is the one a compositor asks for; a session has one or the other.
    if (plainToken(activation.xdgActivationToken))
        return reopenRequest + ' ' + tokenKey + activation.xdgActivationToken + '\n';
    if (plainToken(activation.startupId))
        return reopenRequest + ' ' + startupIdKey + activation.startupId + '\n';
    return reopenRequest + '\n';
}

}  // namespace

QtSingleInstance::QtSingleInstance(QString directory) : directory_(std::move(directory)) {
    if (directory_.isEmpty()) {
        directory_ = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    }
}

QtSingleInstance::~QtSingleInstance() = default;

QtSingleInstance::Activation QtSingleInstance::fromEnvironment() {
    return {qgetenv("XDG_ACTIVATION_TOKEN"), qgetenv("DESKTOP_STARTUP_ID")};
}

QtSingleInstance::Role QtSingleInstance::claim(const Activation& activation) {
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
        socket.write(requestFor(activation));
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
    const QByteArray line = socket.readLine(longestRequest + 1);
    socket.disconnectFromServer();
    const auto activation = parse(line);
    if (activation && onReopen) onReopen(*activation);
}

}  // namespace corvel
