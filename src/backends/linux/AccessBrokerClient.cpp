// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/linux/AccessBrokerClient.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <cerrno>
#include <cstring>

#include "backends/linux/access/AccessRequest.h"
#include "backends/linux/access/MessageSocket.h"
#include "platform/Log.h"

namespace corvel {

using access::BrokerMessage;
using access::MessageType;

namespace {

std::string refusalText(const BrokerMessage& message) {
    return message.text.empty() ? std::string("The access broker refused Corvel") : message.text;
}

}  // namespace

AccessBrokerClient::AccessBrokerClient(DescriptorWatcher& watcher, Config config)
    : watcher_(watcher), config_(std::move(config)), buffer_(access::maxBrokerMessageBytes) {}

AccessBrokerClient::~AccessBrokerClient() {
    *alive_ = false;
    watch_.reset();
}

bool AccessBrokerClient::installed(const std::string& socketPath) {
    struct stat status {};
    return ::stat(socketPath.c_str(), &status) == 0 && S_ISSOCK(status.st_mode);
}

bool AccessBrokerClient::greet() {
    disconnect();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (config_.socketPath.size() >= sizeof address.sun_path) {
        grantReason_ = "The access broker's socket path is too long";
        grant_ = Grant::unavailable;
        return false;
    }
    std::memcpy(address.sun_path, config_.socketPath.c_str(), config_.socketPath.size() + 1);
    UniqueFd socket(::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!socket ||
        ::connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        const int error = errno;
        grantReason_ = error == ENOENT
                           ? "The access broker is not installed"
                           : "Cannot reach the access broker: " + std::string(std::strerror(error));
        grant_ = Grant::unavailable;
        return false;
    }
    if (const int error =
            access::MessageSocket::send(socket.get(), access::AccessRequest::hello())) {
        grantReason_ = "Cannot greet the access broker: " + std::string(std::strerror(error));
        grant_ = Grant::unavailable;
        return false;
    }
    socket_ = std::move(socket);
    greeting_ = true;
    return true;
}

// The broker's first answer: its welcome, or why not. False when the connection ends here.
bool AccessBrokerClient::finishGreeting(const access::MessageSocket::Received& received) {
    greeting_ = false;
    if (received.error != 0 || received.closed) {
        grantReason_ = "The access broker closed the connection";
        grant_ = Grant::unavailable;
        return false;
    }
    const auto message = received.truncated
                             ? std::nullopt
                             : BrokerMessage::parse(std::span(buffer_.data(), received.size));
    if (message && message->type == MessageType::refused) {
        grantReason_ = refusalText(*message);
        grant_ = Grant::refused;
        return false;
    }
    if (!message || message->type != MessageType::welcome || message->version != access::version) {
        grantReason_ = "The access broker answered in a way this Corvel cannot read";
        grant_ = Grant::unavailable;
        return false;
    }
    grant_ = message->sessionActive ? Grant::granted : Grant::inactive;
    grantReason_ = message->sessionActive ? "" : "This session is not the active one";
    return true;
}

AccessBrokerClient::Grant AccessBrokerClient::connect() {
    if (!greet()) return grant_;
    // The one wait: for the broker's first answer, within the timeout.
    const auto deadline = std::chrono::steady_clock::now() + config_.handshakeTimeout;
    while (true) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd ready{socket_.get(), POLLIN, 0};
        const int count = left.count() > 0 ? ::poll(&ready, 1, static_cast<int>(left.count())) : 0;
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) {
            socket_.reset();
            greeting_ = false;
            grantReason_ = "The access broker did not answer in time";
            return grant_ = Grant::unavailable;
        }
        const auto received = access::MessageSocket::receive(socket_.get(), buffer_);
        if (received.error == EAGAIN) continue;
        if (!finishGreeting(received)) {
            socket_.reset();
            return grant_;
        }
        break;
    }
    watch_ = watcher_.watchReadable(socket_.get(), [this] { onReadable(); });
    return grant_;
}

bool AccessBrokerClient::beginConnect() {
    if (!greet()) return false;
    watch_ = watcher_.watchReadable(socket_.get(), [this] { onReadable(); });
    return true;
}

void AccessBrokerClient::disconnect() {
    if (socket_) close("Disconnected from the access broker", false);
}

Status AccessBrokerClient::sendRequest(const std::vector<std::uint8_t>& bytes) {
    if (!socket_ || greeting_) return Status::failure("Not connected to the access broker");
    if (const int error = access::MessageSocket::send(socket_.get(), bytes)) {
        return Status::failure(error == EAGAIN ? "The access broker is not reading its requests"
                                               : "Cannot reach the access broker: " +
                                                     std::string(std::strerror(error)));
    }
    return Status::success();
}

Status AccessBrokerClient::listMice(MiceCallback done) {
    const std::uint32_t id = nextRequest();
    Status sent = sendRequest(access::AccessRequest::listMice(id));
    if (sent.ok()) pending_[id].mice = std::move(done);
    return sent;
}

Status AccessBrokerClient::openMouse(std::uint32_t mouseId, DescriptorCallback done) {
    const std::uint32_t id = nextRequest();
    Status sent = sendRequest(access::AccessRequest::openMouse(id, mouseId));
    if (sent.ok()) pending_[id].descriptor = std::move(done);
    return sent;
}

Status AccessBrokerClient::openUinput(DescriptorCallback done) {
    const std::uint32_t id = nextRequest();
    Status sent = sendRequest(access::AccessRequest::openUinput(id));
    if (sent.ok()) pending_[id].descriptor = std::move(done);
    return sent;
}

Status AccessBrokerClient::releaseMouse(std::uint32_t mouseId) {
    return sendRequest(access::AccessRequest::releaseMouse(nextRequest(), mouseId));
}

Status AccessBrokerClient::watchModifiers(bool watch) {
    return sendRequest(access::AccessRequest::watchModifiers(nextRequest(), watch));
}

void AccessBrokerClient::onReadable() {
    const std::weak_ptr<bool> alive = alive_;
    while (socket_) {
        auto received = access::MessageSocket::receive(socket_.get(), buffer_);
        if (received.error == EAGAIN) return;
        if (greeting_) {
            if (!finishGreeting(received)) {
                watch_.reset();
                socket_.reset();
            }
            greeted.emit(grant_);
            if (alive.expired() || !*alive.lock()) return;
            continue;
        }
        if (received.error != 0 || received.closed) {
            close("The access broker closed the connection", true);
            return;
        }
        auto message = received.truncated
                           ? std::nullopt
                           : BrokerMessage::parse(std::span(buffer_.data(), received.size));
        if (!message) {
            close("The access broker sent a message this Corvel cannot read", true);
            return;
        }
        dispatch(std::move(*message), std::move(received.fd));
        if (alive.expired() || !*alive.lock()) return;
    }
}

void AccessBrokerClient::dispatch(BrokerMessage message, UniqueFd fd) {
    switch (message.type) {
        case MessageType::mice:
            answer(message.requestId,
                   Result<std::vector<access::ListedMouse>>::success(std::move(message.mice)),
                   Result<UniqueFd>::failure("The access broker listed mice instead"));
            break;
        case MessageType::opened:
            answer(message.requestId,
                   Result<std::vector<access::ListedMouse>>::failure(
                       "The access broker opened a device instead"),
                   fd ? Result<UniqueFd>::success(std::move(fd))
                      : Result<UniqueFd>::failure("No descriptor came with the answer"));
            break;
        case MessageType::failed:
            answer(message.requestId,
                   Result<std::vector<access::ListedMouse>>::failure(message.text),
                   Result<UniqueFd>::failure(message.text));
            break;
        case MessageType::revoked:
            revoked.emit(message.mouseId, message.reason);
            break;
        case MessageType::session:
            grant_ = message.sessionActive ? Grant::granted : Grant::inactive;
            grantReason_ = message.sessionActive ? "" : "This session is not the active one";
            if (!message.sessionActive) setModifiers({});
            sessionActiveChanged.emit(message.sessionActive);
            break;
        case MessageType::modifiers:
            setModifiers(message.modifiers);
            break;
        case MessageType::refused:
            grant_ = Grant::refused;
            grantReason_ = refusalText(message);
            close(grantReason_, true);
            break;
        default:
            close("The access broker sent a message out of turn", true);
            break;
    }
}

void AccessBrokerClient::answer(std::uint32_t requestId,
                                Result<std::vector<access::ListedMouse>> mice,
                                Result<UniqueFd> descriptor) {
    const auto it = pending_.find(requestId);
    if (it == pending_.end()) return;  // nothing asked: a descriptor closes with `descriptor`
    Pending pending = std::move(it->second);
    pending_.erase(it);
    if (pending.mice) pending.mice(std::move(mice));
    if (pending.descriptor) pending.descriptor(std::move(descriptor));
}

void AccessBrokerClient::setModifiers(ModifierSet modifiers) {
    if (modifiers == modifiers_) return;
    modifiers_ = modifiers;
    modifiersChanged.emit(modifiers_);
}

void AccessBrokerClient::close(const std::string& reason, bool notify) {
    const std::weak_ptr<bool> alive = alive_;
    watch_.reset();
    socket_.reset();
    greeting_ = false;
    if (grant_ != Grant::refused) {
        grant_ = Grant::unavailable;
        grantReason_ = reason;
    }
    if (notify) Log::line("⚠️ " + reason);
    auto pending = std::move(pending_);
    pending_.clear();
    for (auto& [id, request] : pending) {
        if (request.mice) request.mice(Result<std::vector<access::ListedMouse>>::failure(reason));
        if (request.descriptor) request.descriptor(Result<UniqueFd>::failure(reason));
        if (alive.expired() || !*alive.lock()) return;
    }
    setModifiers({});
    if (alive.expired() || !*alive.lock()) return;
    if (notify) disconnected.emit(reason);
}

}  // namespace corvel
