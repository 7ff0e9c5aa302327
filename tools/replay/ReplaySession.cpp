// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReplaySession.h"

#include <nlohmann/json.hpp>

#include "ReplayReader.h"
#include "app/sim/makePlatform.h"
#include "core/localization/AppLanguage.h"
#include "core/localization/L10n.h"
#include "core/localization/TranslationTables.h"
#include "core/persistence/PersistenceManager.h"
#include "models/AppState.h"
#include "models/SettingsDecodeError.h"

namespace corvel::replay {

namespace {

template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

}  // namespace

ReplaySession::ReplaySession(ReplayTrace& trace, std::optional<std::string> settings)
    : trace_(trace), platform_(sim::makePlatform()) {
    if (settings) {
        PersistenceManager locate(platform_->fileSystem);
        if (const auto location = locate.settingsURL()) {
            (void)platform_->fileSystem.replaceAtomically(*location, *settings);
        }
    }
    // A long session only observes: the simulator keeps no records of its own.
    platform_->events.keepRecords = false;
    platform_->events.onPassage = [this](const SimEventServices::Passage& passage) {
        if (passage.origin != SimEventServices::Origin::injected) return;
        using D = SimEventServices::Decision;
        // Stamped when decided: handling can take virtual time (a key press sleeps 9 ms), and
        // what the handling posted is already in the trace.
        trace_.decision(now(), passage.input,
                        passage.decision == D::swallowed ? ReplayTrace::Decision::swallowed
                        : passage.decision == D::passed  ? ReplayTrace::Decision::passed
                                                         : ReplayTrace::Decision::untapped);
    };
    platform_->events.onPost = [this](const SimEventServices::TimedEvent& posted) {
        trace_.posted(posted.time, posted.event);
    };
    platform_->workspace.onLaunch = [this](const SimWorkspace::Launch& launch) {
        trace_.launched(now(), launch.executablePath, launch.arguments, launch.started);
    };
    platform_->workspace.onOpenLocation = [this](const std::string& location) {
        trace_.openedLocation(now(), location);
    };
    platform_->workspace.onOpenApplication = [this](const std::string& bundleIdentifier) {
        trace_.openedApplication(now(), bundleIdentifier);
    };
    platform_->fileSystem.onReplace = [this](const std::filesystem::path&, std::string_view data) {
        trace_.settingsWritten(now(), data);
    };
    previousSink_ = Log::setSink([this](std::string_view line) { trace_.log(now(), line); });
}

ReplaySession::~ReplaySession() {
    Log::setSink(std::move(previousSink_));
    platform_->events.onPassage = nullptr;
    platform_->events.onPost = nullptr;
    platform_->fileSystem.onReplace = nullptr;
}

void ReplaySession::launch() {
    launched_ = true;
    CorvelApp::Options options;
    options.stateCreated = [this](const std::shared_ptr<AppState>& state) {
        state_ = state;
        // Notified before the value is stored: a difference is a start or a stop.
        tapObserver_ = state_->isEventTapRunning.subscribe([this](const bool& running) {
            if (running != state_->isEventTapRunning.get()) trace_.tap(now(), running);
        });
    };
    app_ = std::make_unique<CorvelApp>(platform_->services(), std::move(options));
    app_->launch();
}

void ReplaySession::terminate() {
    if (ended_) return;
    if (!launched_) launch();
    ended_ = true;
    app_->terminate();
    trace_.terminated(now());
}

void ReplaySession::finish() {
    terminate();
}

void ReplaySession::apply(const ReplayLine& line) {
    if (ended_) throw RecordingError(line.number, "the session has already ended");
    if (!launched_) {
        if (line.time == 0.0 && configuresWorld(line.command)) {
            applyToWorld(line.command, line.number);
            return;
        }
        launch();  // at time 0, whatever the time of this line
    }
    platform_->runLoop.advanceTo(line.time);
    if (configuresWorld(line.command)) {
        applyToWorld(line.command, line.number);
    } else {
        applyToProgram(line.command, line.number);
    }
}

void ReplaySession::applyToWorld(const Command& command, std::size_t lineNumber) {
    std::visit(
        Overloaded{
            [&](const SetAccessibility& c) { platform_->accessibility.trusted = c.granted; },
            [&](const SetInputMonitoring& c) {
                platform_->accessibility.listenEventAccess = c.granted;
            },
            [&](const PlugMouse& c) {
                if (mice_.contains(c.name)) {
                    throw RecordingError(lineNumber,
                                         "a mouse named \"" + c.name + "\" is already plugged in");
                }
                mice_[c.name] = platform_->hid.plug(c.properties);
            },
            [&](const DefineScreens& c) { platform_->screens.setScreens(c.screens, c.mainIndex); },
            [](const auto&) {},
        },
        command);
}

void ReplaySession::applyToProgram(const Command& command, std::size_t lineNumber) {
    AppState& state = *state_;
    std::visit(
        Overloaded{
            [&](const InjectEvent& c) {
                Event event = c.event;
                if (!c.hasLocation) event.location = platform_->events.cursorLocation();
                platform_->events.inject(event);
            },
            [&](const SetEnabled& c) { state.isEnabled = c.on; },
            [&](const SetSharedProfile& c) { state.applyToAllNonAppleMice = c.on; },
            [&](const SelectMouse& c) { state.activeDeviceID = c.id; },
            [&](const EditProfile& c) {
                // The settings pages' path: the profile in force, changed, stored whole.
                auto record = nlohmann::json::parse(state.getActiveProfile().toJson().dump());
                DeviceProfile edited;
                try {
                    record.merge_patch(nlohmann::json::parse(c.members));
                    edited = DeviceProfile::fromJson(record, "profile");
                } catch (const SettingsDecodeError& e) {
                    throw RecordingError(lineNumber, e.what());
                } catch (const nlohmann::json::exception& e) {
                    throw RecordingError(lineNumber, std::string("profile: ") + e.what());
                }
                state.updateProfile(edited, state.activeDeviceID.get().value_or(""));
            },
            [&](const UnplugMouse& c) {
                const auto it = mice_.find(c.name);
                if (it == mice_.end()) {
                    throw RecordingError(lineNumber,
                                         "no mouse named \"" + c.name + "\" is plugged in");
                }
                platform_->hid.unplug(it->second);
                mice_.erase(it);
            },
            [&](const DisableTap& c) {
                trace_.tapDisabled(now(), c.reason == SimEventServices::DisabledBy::timeout);
                platform_->events.disableTap(c.reason);
            },
            [&](const ReportApplication& c) { platform_->applications.report(c.application); },
            [&](const ActivateOtherApplication&) {
                platform_->workspace.activateOtherApplication();
            },
            [&](const ActivateCorvel&) {
                platform_->notifications.post(NotificationCenter::applicationDidBecomeActive);
            },
            [&](const EndSession&) { terminate(); },
            [](const auto&) {},
        },
        command);
}

}  // namespace corvel::replay
