// SPDX-License-Identifier: GPL-3.0-or-later
#include "access/BrokerConnection.h"

#include <fcntl.h>
#include <linux/input.h>
#include <sys/epoll.h>
#include <sys/ioctl.h>
#include <systemd/sd-event.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "backends/linux/access/BrokerMessage.h"
#include "backends/linux/access/MessageSocket.h"
#include "platform/Log.h"

namespace corvel {

using access::BrokerMessage;
using access::MessageType;
using access::RequestError;
using access::RevokeReason;

namespace {

// Datagrams handled per wake-up, so that one busy peer cannot starve the others.
constexpr int datagramsPerWake = 32;

UniqueFd duplicate(int fd) {
    return UniqueFd(::fcntl(fd, F_DUPFD_CLOEXEC, 3));
}

}  // namespace

BrokerConnection::BrokerConnection(sd_event* loop, UniqueFd socket, PeerCredentials peer,
                                   ConnectionHost& host)
    : socket_(std::move(socket)), peer_(peer), host_(host) {
    if (loop && sd_event_add_io(loop, &source_, socket_.get(), EPOLLIN, onEvents, this) < 0) {
        Log::line("❌ Cannot watch the connection of " + peer_.describe());
        source_ = nullptr;
    }
}

BrokerConnection::~BrokerConnection() {
    revokeAll(RevokeReason::brokerStopping, false);
    sd_event_source_disable_unref(source_);
}

int BrokerConnection::onEvents(sd_event_source*, int, std::uint32_t events, void* self) {
    auto* connection = static_cast<BrokerConnection*>(self);
    if (events & EPOLLOUT) connection->flush();
    if (!connection->finished_ && (events & (EPOLLIN | EPOLLHUP | EPOLLERR)))
        connection->receiveAll();
    return 0;
}

void BrokerConnection::receiveAll() {
    std::array<std::uint8_t, access::maxRequestBytes> buffer{};
    for (int i = 0; i < datagramsPerWake && !finished_; ++i) {
        auto received = access::MessageSocket::receive(socket_.get(), buffer);
        if (received.error == EAGAIN) return;
        if (received.error != 0 || received.closed) {
            finish();
            return;
        }
        // A request never carries a descriptor; one that does is not a request of ours.
        const bool broken = received.truncated || received.fd.valid();
        handle(std::span(buffer.data(), received.size), broken);
    }
}

void BrokerConnection::handle(std::span<const std::uint8_t> datagram, bool truncated) {
    if (finished_ || stage_ == Stage::closing) return;
    if (truncated) {
        if (stage_ == Stage::handshake) {
            refuse(access::Refusal::badHandshake, "The first message is not a hello");
        } else {
            fail(0, RequestError::malformed, "The request is not one this broker knows");
        }
        return;
    }
    auto parsed = access::AccessRequest::parse(datagram);
    if (auto* rejection = std::get_if<access::AccessRequest::Rejection>(&parsed)) {
        if (stage_ == Stage::handshake) {
            refuse(access::Refusal::badHandshake, "The first message is not a hello");
        } else if (rejection->error == RequestError::unknownRequest) {
            fail(rejection->requestId, rejection->error, "This broker knows no such request");
        } else {
            fail(rejection->requestId, rejection->error, "The request is malformed");
        }
        return;
    }
    const auto& request = std::get<access::AccessRequest>(parsed);
    if (stage_ == Stage::handshake) {
        greet(request);
    } else {
        serve(request);
    }
}

void BrokerConnection::greet(const access::AccessRequest& hello) {
    if (hello.type != MessageType::hello || hello.magic != access::magic) {
        refuse(access::Refusal::badHandshake, "The first message is not a hello");
        return;
    }
    if (hello.version != access::version) {
        refuse(access::Refusal::unsupportedVersion,
               "This broker speaks version " + std::to_string(access::version) +
                   " of the protocol, not " + std::to_string(hello.version));
        return;
    }
    stage_ = Stage::checking;
    watch_ = host_.follow(peer_, [this](const PeerVerdict& verdict) { onVerdict(verdict); });
}

void BrokerConnection::serve(const access::AccessRequest& request) {
    switch (request.type) {
        case MessageType::hello:
            fail(request.requestId, RequestError::malformed, "The hello was already said");
            break;
        case MessageType::listMice:
            if (mayServe(request.requestId)) {
                const auto mice = host_.listMice();
                send(BrokerMessage::miceList(request.requestId, mice));
            }
            break;
        case MessageType::openMouse:
            if (mayServe(request.requestId)) openMouse(request.requestId, request.mouseId);
            break;
        case MessageType::openUinput:
            if (mayServe(request.requestId)) openUinput(request.requestId);
            break;
        case MessageType::releaseMouse:
            for (Handle& handle : handles_) {
                if (handle.mouseId == request.mouseId) revoke(handle, {}, false);
            }
            std::erase_if(handles_, [](const Handle& h) { return !h.fd; });
            break;
        case MessageType::watchModifiers: {
            // The state as it stands first; opening the keyboards may then change it.
            const bool before = receivesModifiers();
            watchingModifiers_ = request.watch;
            if (!before && receivesModifiers())
                send(BrokerMessage::modifiersMessage(host_.modifiers()), {}, true);
            host_.modifierWatchersChanged();
            break;
        }
        default:
            fail(request.requestId, RequestError::unknownRequest,
                 "This broker knows no such request");
            break;
    }
}

bool BrokerConnection::mayServe(std::uint32_t requestId) {
    switch (stage_) {
        case Stage::granted:
            return true;
        case Stage::inactive:
            fail(requestId, RequestError::sessionInactive, "Your session is not the active one");
            return false;
        default:
            fail(requestId, RequestError::notGranted, "Access has not been granted yet");
            return false;
    }
}

void BrokerConnection::openMouse(std::uint32_t requestId, std::uint32_t mouseId) {
    if (handles_.size() >= maxOpenMice) {
        fail(requestId, RequestError::tooManyOpen,
             "At most " + std::to_string(maxOpenMice) + " mice can be open at once");
        return;
    }
    ConnectionHost::Opened opened = host_.openMouse(mouseId);
    if (!opened.fd) {
        fail(requestId, opened.error, opened.reason);
        return;
    }
    UniqueFd passed = duplicate(opened.fd.get());
    if (!passed) {
        fail(requestId, RequestError::openFailed, std::strerror(errno));
        return;
    }
    handles_.push_back({mouseId, std::move(opened.fd)});
    send(BrokerMessage::opened(requestId, mouseId), std::move(passed));
}

void BrokerConnection::openUinput(std::uint32_t requestId) {
    ConnectionHost::Opened opened = host_.openUinput();
    if (!opened.fd) {
        fail(requestId, opened.error, opened.reason);
        return;
    }
    send(BrokerMessage::opened(requestId, access::uinputId), std::move(opened.fd));
}

void BrokerConnection::onVerdict(const PeerVerdict& verdict) {
    if (finished_ || stage_ == Stage::closing || stage_ == Stage::handshake) return;
    const bool first = stage_ == Stage::checking;
    switch (verdict.standing) {
        case PeerVerdict::Standing::granted:
            stage_ = Stage::granted;
            Log::line("Access granted to " + peer_.describe());
            send(first ? BrokerMessage::welcome(true) : BrokerMessage::session(true));
            if (watchingModifiers_)
                send(BrokerMessage::modifiersMessage(host_.modifiers()), {}, true);
            break;
        case PeerVerdict::Standing::inactive:
            if (!first) Log::line("The session of " + peer_.describe() + " is no longer active");
            revokeAll(RevokeReason::sessionInactive, true);
            stage_ = Stage::inactive;
            send(first ? BrokerMessage::welcome(false) : BrokerMessage::session(false));
            break;
        case PeerVerdict::Standing::refused:
            revokeAll(RevokeReason::accessWithdrawn, true);
            refuse(verdict.refusal, verdict.reason);
            break;
    }
    host_.modifierWatchersChanged();
}

void BrokerConnection::modifiersChanged(ModifierSet modifiers) {
    if (receivesModifiers()) send(BrokerMessage::modifiersMessage(modifiers), {}, true);
}

void BrokerConnection::mouseGone(std::uint32_t id) {
    std::erase_if(handles_, [id](const Handle& h) { return h.mouseId == id; });
}

void BrokerConnection::stop() {
    if (finished_) return;
    revokeAll(RevokeReason::brokerStopping, true);
    stage_ = Stage::closing;
    flush();
    finish();
}

void BrokerConnection::revokeAll(RevokeReason reason, bool tell) {
    for (Handle& handle : handles_)
        revoke(handle, reason, tell);
    handles_.clear();
}

// The broker's copy and the client's descriptor are one open file: revoking it cuts the
// client off too (reads fail with ENODEV) and lets go of any grab it held.
void BrokerConnection::revoke(Handle& handle, RevokeReason reason, bool tell) {
    if (!handle.fd) return;
    if (::ioctl(handle.fd.get(), EVIOCREVOKE, 0) != 0 && errno != ENODEV) {
        Log::line("⚠️ Cannot revoke mouse " + std::to_string(handle.mouseId) + " of " +
                  peer_.describe() + ": " + std::strerror(errno));
    }
    handle.fd.reset();
    if (tell && !finished_) send(BrokerMessage::revoked(handle.mouseId, reason));
}

void BrokerConnection::refuse(access::Refusal refusal, const std::string& reason) {
    Log::line("Refused " + peer_.describe() + ": " + reason);
    watchingModifiers_ = false;
    send(BrokerMessage::refused(refusal, reason));
    stage_ = Stage::closing;
    if (queue_.empty()) finish();
}

void BrokerConnection::fail(std::uint32_t requestId, RequestError error,
                            const std::string& reason) {
    send(BrokerMessage::failed(requestId, error, reason));
}

void BrokerConnection::send(std::vector<std::uint8_t> bytes, UniqueFd fd, bool modifiers) {
    if (finished_) return;
    // Only the newest modifier state matters: one not sent yet is replaced.
    if (modifiers && !queue_.empty() && queue_.back().modifiers) {
        queue_.back().bytes = std::move(bytes);
        return;
    }
    if (queue_.size() >= maxQueued) {
        Log::line("⚠️ " + peer_.describe() + " does not read what the broker sends; dropped");
        finish();
        return;
    }
    queue_.push_back({std::move(bytes), std::move(fd), modifiers});
    if (queue_.size() == 1) flush();
}

void BrokerConnection::flush() {
    while (!queue_.empty() && !finished_) {
        Outgoing& next = queue_.front();
        const int error = access::MessageSocket::send(socket_.get(), next.bytes, next.fd.get());
        if (error == EAGAIN) {
            if (source_) sd_event_source_set_io_events(source_, EPOLLIN | EPOLLOUT);
            return;
        }
        if (error != 0) {
            finish();
            return;
        }
        queue_.pop_front();
    }
    if (source_ && !finished_) sd_event_source_set_io_events(source_, EPOLLIN);
    if (stage_ == Stage::closing) finish();
}

void BrokerConnection::finish() {
    if (finished_) return;
    revokeAll(RevokeReason::brokerStopping, false);
    finished_ = true;
    watchingModifiers_ = false;
    queue_.clear();
    if (source_) sd_event_source_set_enabled(source_, SD_EVENT_OFF);
    host_.connectionClosed(*this);
}

}  // namespace corvel
