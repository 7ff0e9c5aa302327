// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "backends/linux/access/AccessProtocol.h"
#include "backends/linux/access/BrokerMessage.h"
#include "backends/linux/access/MessageSocket.h"
#include "backends/linux/access/ModifierSet.h"
#include "backends/linux/access/UniqueFd.h"
#include "platform/DescriptorWatcher.h"
#include "platform/Result.h"
#include "platform/Signal.h"

namespace corvel {

// Corvel's side of the access broker (corvel-access): asks it for the mice and uinput instead
// of opening their nodes, and hears from it when they are taken back and what modifier keys
// are held. Only connect() waits, for the broker's first answer at start-up; after that every
// request goes out at once and every answer and notice arrives through the descriptor watcher
// of the loop the client lives on, as a callback or a signal (beginConnect() greets the broker
// that way too). Destroying it from one of its
// own callbacks or signals is safe: nothing of it runs afterwards.
class AccessBrokerClient {
  public:
    enum class Grant {
        unavailable,  // no broker, or it did not answer (grantReason says which)
        refused,      // the broker turned us away (grantReason says why)
        inactive,     // connected, but our session is not the active one
        granted,
    };

    struct Config {
        std::string socketPath{access::defaultSocketPath};
        // The broker is started for the first client, then asks logind and polkit.
        std::chrono::milliseconds handshakeTimeout{5000};
    };

    using MiceCallback = std::function<void(Result<std::vector<access::ListedMouse>>)>;
    using DescriptorCallback = std::function<void(Result<UniqueFd>)>;

    explicit AccessBrokerClient(DescriptorWatcher& watcher) : AccessBrokerClient(watcher, {}) {}
    AccessBrokerClient(DescriptorWatcher& watcher, Config config);
    ~AccessBrokerClient();
    AccessBrokerClient(const AccessBrokerClient&) = delete;
    AccessBrokerClient& operator=(const AccessBrokerClient&) = delete;

    // Whether the broker is installed: its socket unit listens at `socketPath`.
    static bool installed(const std::string& socketPath);
    bool installed() const { return installed(config_.socketPath); }

    // Connects and says hello, waiting at most the handshake timeout for the answer.
    Grant connect();
    // Connects and says hello without waiting: the answer comes through the watcher, as
    // `greeted`. False when the broker cannot even be reached (grantReason says why).
    bool beginConnect();
    Grant grant() const { return grant_; }
    const std::string& grantReason() const { return grantReason_; }
    bool connected() const { return socket_.valid() && !greeting_; }
    // Closes the connection; the broker revokes what it opened for us. Pending requests are
    // answered with an error; `disconnected` is not emitted.
    void disconnect();

    // Each request is sent at once: an error means it did not go out and its callback will not
    // run. Otherwise the callback runs exactly once, from the watcher, with the answer or with
    // an error (refused, or the connection lost).
    Status listMice(MiceCallback done);
    // The descriptor of a listed mouse, opened read only. Give it back with releaseMouse.
    Status openMouse(std::uint32_t mouseId, DescriptorCallback done);
    Status openUinput(DescriptorCallback done);
    // The broker revokes and forgets its copies of that mouse's descriptors.
    Status releaseMouse(std::uint32_t mouseId);
    Status watchModifiers(bool watch);

    // Held modifier keys, as last told; empty while the session is not active.
    ModifierSet modifiers() const { return modifiers_; }

    // The broker took back a mouse it opened for us: its descriptor reads nothing more.
    Signal<std::uint32_t, access::RevokeReason> revoked;
    // Our session became the active one again (ask for the mice again), or stopped being it
    // (everything was revoked).
    Signal<bool> sessionActiveChanged;
    Signal<ModifierSet> modifiersChanged;
    // The broker answered beginConnect(): granted or inactive with the connection open,
    // otherwise closed (grantReason says why).
    Signal<Grant> greeted;
    // The connection ended without disconnect(): the broker stopped, refused us or broke the
    // protocol. The text says which, in English, for the log.
    Signal<std::string> disconnected;

  private:
    struct Pending {
        MiceCallback mice;
        DescriptorCallback descriptor;
    };

    bool greet();
    bool finishGreeting(const access::MessageSocket::Received& received);
    Status sendRequest(const std::vector<std::uint8_t>& bytes);
    std::uint32_t nextRequest() { return ++lastRequest_; }
    void onReadable();
    void dispatch(access::BrokerMessage message, UniqueFd fd);
    void answer(std::uint32_t requestId, Result<std::vector<access::ListedMouse>> mice,
                Result<UniqueFd> descriptor);
    void close(const std::string& reason, bool notify);
    void setModifiers(ModifierSet modifiers);

    DescriptorWatcher& watcher_;
    Config config_;
    UniqueFd socket_;
    std::unique_ptr<DescriptorWatch> watch_;
    bool greeting_ = false;  // the hello is out, its answer not in yet
    Grant grant_ = Grant::unavailable;
    std::string grantReason_ = "Not connected to the access broker";
    ModifierSet modifiers_;
    std::uint32_t lastRequest_ = 0;
    std::map<std::uint32_t, Pending> pending_;
    std::vector<std::uint8_t> buffer_;  // room for the longest message the broker sends
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace corvel
