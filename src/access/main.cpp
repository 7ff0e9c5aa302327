// SPDX-License-Identifier: GPL-3.0-or-later
// corvel-access: the access broker. It runs as root only to open root-owned device nodes,
// started by its socket unit (corvel-access.socket) for the first client and ending itself
// when no client is left. See docs/linux-permissions.md and docs/access-protocol.md.
#include <signal.h>
#include <sys/socket.h>
#include <systemd/sd-daemon.h>
#include <systemd/sd-event.h>

#include <cstdio>
#include <string>

#include "access/AccessBroker.h"
#include "platform/Log.h"

namespace {

int onStopSignal(sd_event_source* source, const signalfd_siginfo*, void* broker) {
    static_cast<corvel::AccessBroker*>(broker)->stop();
    sd_event_exit(sd_event_source_get_event(source), 0);
    return 0;
}

}  // namespace

int main(int argc, char**) {
    using corvel::Log;
    if (argc > 1) {
        std::fputs("usage: corvel-access (started by corvel-access.socket)\n", stderr);
        return 2;
    }
    if (sd_listen_fds(1) != 1 ||
        sd_is_socket_unix(SD_LISTEN_FDS_START, SOCK_SEQPACKET, 1, nullptr, 0) <= 0) {
        Log::line(
            "❌ corvel-access must be started by its socket unit, which hands it one "
            "listening sequenced-packet socket");
        return 2;
    }
    sigset_t stopping;
    sigemptyset(&stopping);
    sigaddset(&stopping, SIGTERM);
    sigaddset(&stopping, SIGINT);
    sigprocmask(SIG_BLOCK, &stopping, nullptr);

    sd_event* loop = nullptr;
    if (sd_event_default(&loop) < 0) {
        Log::line("❌ Cannot create the event loop");
        return 1;
    }
    auto broker = corvel::AccessBroker::create(loop, corvel::UniqueFd(SD_LISTEN_FDS_START), {});
    if (!broker.ok()) {
        Log::line("❌ " + broker.error);
        sd_event_unref(loop);
        return 1;
    }
    sd_event_add_signal(loop, nullptr, SIGTERM, onStopSignal, broker.value->get());
    sd_event_add_signal(loop, nullptr, SIGINT, onStopSignal, broker.value->get());
    const int result = sd_event_loop(loop);
    // However the loop ended (idle, a signal, the bus gone), no client keeps anything.
    (*broker.value)->stop();
    broker.value->reset();
    sd_event_unref(loop);
    return result < 0 ? 1 : 0;
}
