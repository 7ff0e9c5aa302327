#include "platform/linux/LinuxBackend.h"

#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <system_error>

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
        config.permissionsPage.value_or(LinuxSettingsLocations::defaultPermissionsPage(fileSystem)),
        autostart, config.opener ? config.opener : LinuxSettingsLocations::openWithXdgOpen);
}

double LinuxBackend::pixelsPerNotchSetting(const UserDefaults& defaults) {
    constexpr double fallback = HiResScrollEncoder::defaultPixelsPerNotch;
    const std::string key(pixelsPerNotchKey);
    const auto stored = defaults.string(key);
    if (!stored) return fallback;
    double value = 0;
    const char* end = stored->data() + stored->size();
    const auto [stop, error] = std::from_chars(stored->data(), end, value);
    // A notch shorter than a pixel or longer than a screen is a typing mistake.
    if (error != std::errc{} || stop != end || !(value >= 1.0 && value <= 1000.0)) {
        Log::line("Ignoring " + key + " \"" + *stored +
                  "\": not a number of pixels from 1 to 1000; using 53");
        return fallback;
    }
    return value;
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
