// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "backends/sim/SimEventServices.h"
#include "backends/sim/SimHidService.h"
#include "platform/Event.h"
#include "platform/Screen.h"
#include "platform/TrackedApplication.h"

namespace corvel::replay {

// What one line of a recording asks for.
struct InjectEvent {
    Event event;
    bool hasLocation = false;  // without one, the event happens where the pointer is
};
struct SetAccessibility {
    bool granted;
};
struct SetInputMonitoring {
    bool granted;
};
struct SetEnabled {
    bool on;
};
struct SetSharedProfile {
    bool on;
};
struct SelectMouse {
    std::optional<std::string> id;
};
struct EditProfile {
    std::string members;  // a JSON object holding profile members to change
};
struct PlugMouse {
    std::string name;  // the recording's handle for the device
    SimHidDevice::Properties properties;
};
struct UnplugMouse {
    std::string name;
};
struct DefineScreens {
    std::vector<Screen> screens;
    std::size_t mainIndex = 0;
};
// The system switches the tap off, as it does after a slow callback or for user input.
struct DisableTap {
    SimEventServices::DisabledBy reason = SimEventServices::DisabledBy::timeout;
};
// The desktop says which application is in use now (none: it names none).
struct ReportApplication {
    std::optional<TrackedApplication> application;
};
struct ActivateOtherApplication {};
struct ActivateCorvel {};
struct EndSession {};

using Command =
    std::variant<InjectEvent, SetAccessibility, SetInputMonitoring, SetEnabled, SetSharedProfile,
                 SelectMouse, EditProfile, PlugMouse, UnplugMouse, DefineScreens, DisableTap,
                 ReportApplication, ActivateOtherApplication, ActivateCorvel, EndSession>;

// Lines that shape the world rather than the program: at time 0 they are applied before the
// program launches.
inline bool configuresWorld(const Command& command) {
    return std::holds_alternative<SetAccessibility>(command) ||
           std::holds_alternative<SetInputMonitoring>(command) ||
           std::holds_alternative<PlugMouse>(command) ||
           std::holds_alternative<DefineScreens>(command);
}

struct ReplayLine {
    std::size_t number = 0;  // 1-based line number in the recording
    double time = 0.0;       // seconds of virtual time
    Command command;
};

}  // namespace corvel::replay
