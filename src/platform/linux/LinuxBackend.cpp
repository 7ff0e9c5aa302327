#include "platform/linux/LinuxBackend.h"

#include <unistd.h>

#include <cstdlib>

#include "platform/Log.h"

namespace corvel {

LinuxBackend::LinuxBackend(RunLoop& runLoop, const Clock& clock, const Screens& screens,
                           DescriptorWatcher& watcher, FileSystem& fileSystem, Config config)
    : clock_(clock), screens_(screens) {
    if (::geteuid() == 0) {
        Log::line(
            "⚠️ Corvel is running as root. It needs no root: install its udev rule and run it "
            "as "
            "yourself (see docs/linux-permissions.md)");
    }
    mice_ = std::make_unique<UdevMice>(watcher);
    events_ = std::make_unique<LinuxEventServices>(
        runLoop, screens, watcher, mice_.get(),
        LinuxEventServices::Config{.uinputPath = config.uinputPath,
                                   .pixelsPerNotch = config.pixelsPerNotch,
                                   .superviseStalls = config.superviseStalls});
    hid_ = std::make_unique<LinuxHidService>(*mice_, runLoop);
    accessibility_ = std::make_unique<LinuxAccessibility>(mice_.get(), config.uinputPath);

    const std::filesystem::path autostart = config.autostartDirectory.value_or(
        XdgLoginItems::defaultAutostartDirectory().value_or(".config/autostart"));
    loginItems_ =
        std::make_unique<XdgLoginItems>(fileSystem, autostart, XdgLoginItems::currentExecutable());

    const char* environmentDesktop = std::getenv("XDG_CURRENT_DESKTOP");
    const std::string desktopName =
        config.currentDesktop.value_or(environmentDesktop ? environmentDesktop : "");
    const auto overridesPath = config.desktopOverridesPath
                                   ? config.desktopOverridesPath
                                   : LinuxDesktopActions::defaultOverridesPath();
    desktopActions_ = std::make_unique<LinuxDesktopActions>(
        DesktopBindings::detect(desktopName),
        overridesPath ? LinuxDesktopActions::loadOverrides(*overridesPath)
                      : DesktopBindings::Overrides{},
        config.readBinding ? config.readBinding : LinuxDesktopActions::readGSettings,
        config.invokeShortcut ? config.invokeShortcut : LinuxDesktopActions::invokeKdeShortcut,
        [events = events_.get()](std::uint16_t code) { return events->pressLinuxKey(code); });

    settingsLocations_ = std::make_unique<LinuxSettingsLocations>(
        config.permissionsPage.value_or(LinuxSettingsLocations::defaultPermissionsPage()),
        autostart, config.opener ? config.opener : LinuxSettingsLocations::openWithXdgOpen);
}

LinuxBackend::~LinuxBackend() {
    recorder_.reset();  // before the services it observes
}

Status LinuxBackend::startRecording(const std::string& path) {
    auto recorder = SessionRecorder::open(path, clock_, screens_);
    if (!recorder.ok()) return Status::failure(recorder.error);
    recorder_ = std::move(*recorder.value);
    recorder_->attach(*events_, mice_.get());
    return Status::success();
}

}  // namespace corvel
