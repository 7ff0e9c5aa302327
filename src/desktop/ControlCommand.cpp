// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/ControlCommand.h"

namespace corvel::desktop {

// An empty application prints as "none", while an empty profile name leaves nothing after its
// label.
std::string ControlCommand::statusText(const SessionBusClient::State& state) {
    std::string text = std::string("Enabled: ") + (state.enabled ? "yes" : "no") + "\n";
    text += "Application in force: " +
            (state.applicationInForce.isEmpty() ? std::string("none")
                                                : state.applicationInForce.toStdString()) +
            "\n";
    text += "Profile in force: " + state.profileInForce.toStdString() + "\n";
    // Any reason but these two, an empty one included, prints as not paused, so a new reason needs
    // a branch here.
    if (state.pauseReason == QStringLiteral("off")) {
        text += "Paused: yes, the application's rule is Off\n";
    } else if (state.pauseReason == QStringLiteral("full-screen")) {
        text += "Paused: yes, the application fills its screen\n";
    } else {
        text += "Paused: no\n";
    }
    return text;
}

// A status that is read well never assigns done, so this relies on a default Status being a
// success. The other controls leave answer empty and print nothing when they succeed.
int ControlCommand::run(CommandLine::Control control, SessionBusClient& client, std::FILE* out,
                        std::FILE* err) {
    Status done;
    std::string answer;
    switch (control) {
        case CommandLine::Control::toggle:
            done = client.toggle();
            break;
        case CommandLine::Control::enable:
        case CommandLine::Control::disable:
            done = client.setEnabled(control == CommandLine::Control::enable);
            break;
        case CommandLine::Control::status: {
            const Result<SessionBusClient::State> state = client.state();
            if (state.ok()) {
                answer = statusText(*state.value);
            } else {
                done = Status::failure(state.error);
            }
            break;
        }
    }
    if (done.ok()) {
        std::fputs(answer.c_str(), out);
        // Output is buffered, so a write error such as a full disk may show only at the flush; it
        // turns the exit status into 1.
        return std::fflush(out) == 0 ? 0 : 1;
    }
    // The kind of failure changes the message only; both end with the same exit status.
    if (client.failure() == SessionBusClient::Failure::notRunning) {
        std::fputs("corvel: Corvel is not running in this session.\n", err);
    } else {
        std::fprintf(err, "corvel: could not reach the running Corvel: %s\n", done.error.c_str());
    }
    return CommandLine::notRunning;
}

}  // namespace corvel::desktop
