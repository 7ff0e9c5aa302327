// SPDX-License-Identifier: GPL-3.0-or-later
#include "access/AccessBroker.h"

#include <fcntl.h>
#include <libudev.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <systemd/sd-event.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "access/SessionAuthority.h"
#include "backends/linux/access/BrokerMessage.h"
#include "backends/linux/access/MessageSocket.h"
#include "platform/Log.h"

namespace corvel {

namespace {

// Accepting comes before the idle timer: a client already waiting keeps the broker running.
constexpr int listenerPriority = SD_EVENT_PRIORITY_IMPORTANT;

std::string_view orEmpty(const char* text) {
    return text ? std::string_view(text) : std::string_view();
}

}  // namespace

Result<std::unique_ptr<AccessBroker>> AccessBroker::create(sd_event* loop, UniqueFd listener,
                                                           AccessBrokerConfig config) {
    auto authority = SessionAuthority::connect(loop, config.systemBusAddress);
    if (!authority.ok()) return Result<std::unique_ptr<AccessBroker>>::failure(authority.error);
    return Result<std::unique_ptr<AccessBroker>>::success(std::make_unique<AccessBroker>(
        loop, std::move(listener), std::move(config), std::move(*authority.value)));
}

AccessBroker::AccessBroker(sd_event* loop, UniqueFd listener, AccessBrokerConfig config,
                           std::unique_ptr<PeerAuthority> authority)
    : loop_(sd_event_ref(loop)),
      listener_(std::move(listener)),
      config_(std::move(config)),
      authority_(std::move(authority)),
      keyboards_(loop, [this](ModifierSet modifiers) {
          for (auto& connection : connections_)
              connection->modifiersChanged(modifiers);
      }) {
    if (sd_event_add_io(loop_, &listenerSource_, listener_.get(), EPOLLIN, onListener, this) >= 0)
        sd_event_source_set_priority(listenerSource_, listenerPriority);
    else
        Log::line("❌ Cannot listen for clients");
    if (catalog_.monitorFd() >= 0)
        sd_event_add_io(loop_, &devicesSource_, catalog_.monitorFd(), EPOLLIN, onDevices, this);
    sd_event_add_defer(loop_, &burialSource_, onBurial, this);
    sd_event_source_set_enabled(burialSource_, SD_EVENT_OFF);
    armIdle();
}

AccessBroker::~AccessBroker() {
    connections_.clear();
    finished_.clear();
    keyboards_.clear();
    sd_event_source_disable_unref(listenerSource_);
    sd_event_source_disable_unref(devicesSource_);
    sd_event_source_disable_unref(idleSource_);
    sd_event_source_disable_unref(burialSource_);
    authority_.reset();
    sd_event_unref(loop_);
}

void AccessBroker::stop() {
    // stop() ends each connection, which moves it out of the list.
    while (!connections_.empty())
        connections_.front()->stop();
}

int AccessBroker::onListener(sd_event_source*, int, std::uint32_t, void* self) {
    static_cast<AccessBroker*>(self)->accept();
    return 0;
}

void AccessBroker::accept() {
    while (true) {
        UniqueFd socket(::accept4(listener_.get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
        if (!socket) {
            if (errno != EAGAIN && errno != EINTR && errno != ECONNABORTED)
                Log::line("⚠️ Cannot accept a client: " + std::string(std::strerror(errno)));
            if (errno == EINTR || errno == ECONNABORTED) continue;
            return;
        }
        auto peer = PeerCredentials::of(socket.get());
        if (!peer.ok()) {
            Log::line("⚠️ A client turned away: " + peer.error);
            continue;
        }
        const auto sameUser =
            std::count_if(connections_.begin(), connections_.end(),
                          [&](const auto& c) { return c->peer().uid == peer.value->uid; });
        if (connections_.size() >= config_.maxConnections ||
            static_cast<std::size_t>(sameUser) >= config_.maxConnectionsPerUser) {
            Log::line("⚠️ Too many clients; " + peer.value->describe() + " turned away");
            access::MessageSocket::send(
                socket.get(), access::BrokerMessage::refused(access::Refusal::busy,
                                                             "The broker has too many clients"));
            continue;
        }
        sd_event_source_set_enabled(idleSource_, SD_EVENT_OFF);
        connections_.push_back(
            std::make_unique<BrokerConnection>(loop_, std::move(socket), *peer.value, *this));
    }
}

void AccessBroker::connectionClosed(BrokerConnection& connection) {
    const auto it = std::find_if(connections_.begin(), connections_.end(),
                                 [&](const auto& c) { return c.get() == &connection; });
    if (it == connections_.end()) return;
    finished_.push_back(std::move(*it));
    connections_.erase(it);
    sd_event_source_set_enabled(burialSource_, SD_EVENT_ONESHOT);
    modifierWatchersChanged();
}

int AccessBroker::onBurial(sd_event_source*, void* self) {
    auto* broker = static_cast<AccessBroker*>(self);
    broker->finished_.clear();
    if (broker->connections_.empty()) broker->armIdle();
    return 0;
}

void AccessBroker::armIdle() {
    if (!idleSource_) {
        if (sd_event_add_time_relative(loop_, &idleSource_, CLOCK_MONOTONIC,
                                       static_cast<std::uint64_t>(config_.idleTimeout.count()), 0,
                                       onIdle, this) < 0) {
            idleSource_ = nullptr;
        }
        return;
    }
    sd_event_source_set_time_relative(idleSource_,
                                      static_cast<std::uint64_t>(config_.idleTimeout.count()));
    sd_event_source_set_enabled(idleSource_, SD_EVENT_ONESHOT);
}

int AccessBroker::onIdle(sd_event_source*, std::uint64_t, void* self) {
    auto* broker = static_cast<AccessBroker*>(self);
    if (!broker->connections_.empty()) return 0;
    Log::line("No client for a while; stopping until the next one");
    sd_event_exit(broker->loop_, 0);
    return 0;
}

std::vector<access::ListedMouse> AccessBroker::listMice() {
    return catalog_.listMice();
}

ConnectionHost::Opened AccessBroker::openMouse(std::uint32_t id) {
    Opened opened;
    auto node = catalog_.mouse(id);
    if (auto* error = std::get_if<access::RequestError>(&node)) {
        opened.error = *error;
        opened.reason = *error == access::RequestError::notAMouse
                            ? "That device is no longer a mouse udev lists"
                            : "No listed mouse has that number";
        return opened;
    }
    const auto& path = std::get<InputCatalog::Node>(node).devnode;
    // Read only: grabbing needs no more, and a mouse's node written to would inject input.
    opened.fd.reset(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!opened.fd) {
        opened.error = access::RequestError::openFailed;
        opened.reason = "Cannot open " + path + ": " + std::strerror(errno);
    }
    return opened;
}

ConnectionHost::Opened AccessBroker::openUinput() {
    Opened opened;
    opened.fd.reset(::open(config_.uinputPath.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!opened.fd) {
        opened.error = access::RequestError::openFailed;
        opened.reason = "Cannot open " + config_.uinputPath + ": " + std::strerror(errno);
    }
    return opened;
}

std::unique_ptr<PeerWatch> AccessBroker::follow(const PeerCredentials& peer,
                                                PeerAuthority::Callback changed) {
    return authority_->follow(peer, std::move(changed));
}

// The keyboards are read only while some client in an active session wants their modifiers.
void AccessBroker::modifierWatchersChanged() {
    const bool wanted = std::any_of(connections_.begin(), connections_.end(),
                                    [](const auto& c) { return c->receivesModifiers(); });
    if (wanted == readingKeyboards_) return;
    readingKeyboards_ = wanted;
    if (!wanted) {
        keyboards_.clear();
        return;
    }
    for (const auto& keyboard : catalog_.keyboards())
        keyboards_.add(keyboard);
}

int AccessBroker::onDevices(sd_event_source*, int, std::uint32_t, void* self) {
    auto* broker = static_cast<AccessBroker*>(self);
    broker->catalog_.receive([broker](udev_device* device) { broker->deviceEvent(device); });
    return 0;
}

void AccessBroker::deviceEvent(udev_device* device) {
    const std::string_view action = orEmpty(udev_device_get_action(device));
    const std::string syspath(orEmpty(udev_device_get_syspath(device)));
    if (action == "remove") {
        if (const auto id = catalog_.forget(syspath)) {
            for (auto& connection : connections_)
                connection->mouseGone(*id);
        }
        keyboards_.remove(syspath);
        return;
    }
    if (!readingKeyboards_) return;
    if (InputCatalog::classify(device) == InputCatalog::Kind::keyboard) {
        if (auto node = InputCatalog::nodeOf(device)) keyboards_.add(*node);
    } else {
        keyboards_.remove(syspath);
    }
}

}  // namespace corvel
