// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/linux/LinuxBackend.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <future>

#include "backends/linux/LinuxSetupProbe.h"

#include "platform/Log.h"

namespace corvel {

// What the input path asks before it posts keys: whether it can, now (the tap and its virtual
// keyboard exist). Linux has no permission dialog to show.
class LinuxBackend::TapAccessibility final : public Accessibility {
  public:
    explicit TapAccessibility(LinuxEventServices& events) : events_(events) {}
    bool isTrusted(bool /*prompt*/) override {
        return events_.createEventSource(EventSourceState::hidSystem).has_value();
    }
    bool preflightListenEventAccess() override { return isTrusted(false); }

  private:
    LinuxEventServices& events_;
};

LinuxBackend::LinuxBackend(MainLoop main, Config config) : main_(main), config_(std::move(config)) {
    if (::geteuid() == 0) {
        Log::line(
            "⚠️ Corvel is running as root. It needs no root: run it as yourself ("
            "corvel --check says what else it needs)");
    }
    // The main loop's: the device list and the permission answers, the login item, the
    // settings locations.
    mainMice_ = std::make_unique<UdevMice>(main_.watcher);
    hid_ = std::make_unique<LinuxHidService>(*mainMice_, main_.runLoop);
    accessibility_ = std::make_unique<LinuxAccessibility>(mainMice_.get(), config_.uinputPath);
    const std::filesystem::path autostart = config_.autostartDirectory.value_or(
        XdgLoginItems::defaultAutostartDirectory().value_or(".config/autostart"));
    loginItems_ = std::make_unique<XdgLoginItems>(main_.fileSystem, autostart,
                                                  XdgLoginItems::currentExecutable());
    const char* environmentDesktop = std::getenv("XDG_CURRENT_DESKTOP");
    const std::string desktopName =
        config_.currentDesktop.value_or(environmentDesktop ? environmentDesktop : "");
    settingsLocations_ = std::make_unique<LinuxSettingsLocations>(
        main_.workspace, autostart, desktopName,
        config_.findProgram ? config_.findProgram : LinuxSettingsLocations::findOnPath);

    // The input loop's: its own udev monitor, so that a mouse plugged in is taken without the
    // main loop's help.
    inputThread_ = std::make_unique<InputThread>(main_.watcher, InputThread::Scheduling::realtime);
    SdEventLoop& loop = inputThread_->loop();
    inputScreens_ = std::make_unique<ListedScreens>(loop);
    inputMice_ = std::make_unique<UdevMice>(loop);
    // With the broker installed, it alone hands out the devices: a node that happens to be
    // accessible as well is not opened behind its back.
    // A broker that refuses this process (polkit says no) leaves the nodes as they are: they
    // are opened directly if they happen to be accessible.
    if (AccessBrokerClient::installed(config_.brokerSocketPath)) {
        BrokerInputAccess::Config brokerConfig;
        brokerConfig.client.socketPath = config_.brokerSocketPath;
        brokerAccess_ = std::make_unique<BrokerInputAccess>(loop, loop, std::move(brokerConfig));
        // Before the input loop runs: the one wait for the broker's first answer, so that the
        // permission answers at launch are already the broker's.
        const AccessBrokerClient::Grant grant = brokerAccess_->connect();
        if (grant != AccessBrokerClient::Grant::granted) {
            Log::line("⚠️ The access broker gives Corvel no mouse: " +
                      brokerAccess_->grantReason());
        }
        if (grant == AccessBrokerClient::Grant::refused) brokerAccess_.reset();
    }
    events_ = std::make_unique<LinuxEventServices>(
        loop, *inputScreens_, loop, inputMice_.get(),
        LinuxEventServices::Config{.uinputPath = config_.uinputPath,
                                   .pixelsPerNotch = config_.pixelsPerNotch,
                                   .superviseStalls = config_.superviseStalls,
                                   .access = brokerAccess_.get(),
                                   .now = {}});
    if (brokerAccess_) followBroker();
    tapAccessibility_ = std::make_unique<TapAccessibility>(*events_);
    workspace_ = std::make_unique<RelayedWorkspace>(main_.workspace, *inputThread_);
    feedback_ = std::make_unique<RelayedFeedback>(main_.feedback, *inputThread_);

    const auto overridesPath = config_.desktopOverridesPath
                                   ? config_.desktopOverridesPath
                                   : LinuxDesktopActions::defaultOverridesPath();
    // GSettings is read on the main loop and kept for the input loop; the session bus is the
    // main loop's too. The media key is pressed where the virtual keyboard lives.
    auto invoke =
        config_.invokeShortcut
            ? config_.invokeShortcut
            : LinuxDesktopActions::ShortcutInvoker(LinuxDesktopActions::invokeKdeShortcut);
    desktop_ = DesktopBindings::detect(desktopName);
    gnomeBindings_ = std::make_unique<GnomeBindingCache>(
        *inputThread_,
        config_.readBinding ? config_.readBinding : LinuxDesktopActions::readGSettings);
    desktopActions_ = std::make_unique<LinuxDesktopActions>(
        desktop_,
        overridesPath ? LinuxDesktopActions::loadOverrides(*overridesPath)
                      : DesktopBindings::Overrides{},
        [this](std::string_view schema, std::string_view key) {
            return gnomeBindings_->binding(schema, key);
        },
        [this, invoke](std::string_view component, std::string_view name) {
            inputThread_->performOnMain(
                [invoke, component = std::string(component), name = std::string(name)] {
                    (void)invoke(component, name);  // a failure is said where it happens
                });
            return Status::success();
        },
        [events = events_.get()](std::uint16_t code) { return events->pressLinuxKey(code); });
    if (desktop_ == DesktopBindings::Desktop::gnome) gnomeBindings_->refresh();

    stopSignals_ = std::make_unique<StopSignalHandler>(loop, *events_, [this] {
        // What is recorded so far is on disk before the process stops.
        if (recorder_) recorder_->flush();
    });

    inputThread_->setServices({*events_, main_.clock, loop, *inputScreens_, *tapAccessibility_,
                               *workspace_, *feedback_, *desktopActions_});

    auto probe = LinuxSetupProbe::systemConfig();
    probe.brokerSocketPath = config_.brokerSocketPath;
    probe.uinputPath = config_.uinputPath;
    probe.trayHost = config_.trayHost;
    probe.busyMice = [this] { return busyMice(); };
    setupCheck_ = std::make_unique<LinuxSetupCheck>(
        main_.watcher, [probe = LinuxSetupProbe(std::move(probe))] { return probe.gather(); });
}

std::vector<std::string> LinuxBackend::busyMice() {
    if (!inputRunning_) return {};
    auto answer = std::make_shared<std::promise<std::vector<std::string>>>();
    auto names = answer->get_future();
    inputThread_->perform(
        [answer, events = events_.get()] { answer->set_value(events->busyMouseNames()); });
    // An input loop that is stopping answers nothing; the check goes on without.
    if (names.wait_for(std::chrono::seconds(1)) != std::future_status::ready) return {};
    return names.get();
}

// The input loop follows the broker (the modifier keys reach the tap through the access
// itself); what it grants is handed to the main loop's permission answers, which then ask
// again at once.
void LinuxBackend::followBroker() {
    const auto standing = [access = brokerAccess_.get()] {
        return LinuxAccessibility::BrokerStanding{.granted = access->available(),
                                                  .modifiersWatched = access->modifiersWatched()};
    };
    accessibility_->setBrokerStanding(standing());
    brokerAvailability_ = brokerAccess_->availabilityChanged.subscribe([this, standing](bool) {
        inputThread_->performOnMain(
            [this, now = standing()] { accessibility_->setBrokerStanding(now); });
    });
}

LinuxBackend::~LinuxBackend() {
    stop();
    recorder_.reset();  // before the services it observes
}

void LinuxBackend::start() {
    inputThread_->start();
    inputRunning_ = true;
}

void LinuxBackend::stop() {
    inputRunning_ = false;
    inputThread_->stop();
}

void LinuxBackend::setScreens(std::vector<Screen> screens, std::optional<std::size_t> mainIndex) {
    if (!inputThread_->isRunning()) {
        inputScreens_->setScreens(std::move(screens), mainIndex);
        return;
    }
    inputThread_->perform([this, screens = std::move(screens), mainIndex]() mutable {
        inputScreens_->setScreens(std::move(screens), mainIndex);
    });
}

Status LinuxBackend::startRecording(const std::string& path) {
    auto recorder = SessionRecorder::open(path, main_.clock, *inputScreens_, &inputThread_->loop());
    if (!recorder.ok()) return Status::failure(recorder.error);
    recorder_ = std::move(*recorder.value);
    recorder_->attach(*events_, inputMice_.get());
    return Status::success();
}

void LinuxBackend::recordApplication(const std::optional<TrackedApplication>& application) {
    if (!recorder_) return;
    inputThread_->perform([this, application] {
        if (recorder_) recorder_->recordApplication(application);
    });
}

}  // namespace corvel
