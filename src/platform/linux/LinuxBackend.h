#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Clock.h"
#include "platform/DescriptorWatcher.h"
#include "platform/FileSystem.h"
#include "platform/Result.h"
#include "platform/RunLoop.h"
#include "platform/Screens.h"
#include "platform/UserDefaults.h"
#include "platform/linux/DesktopBindings.h"
#include "platform/linux/LinuxAccessibility.h"
#include "platform/linux/LinuxDesktopActions.h"
#include "platform/linux/LinuxEventServices.h"
#include "platform/linux/LinuxHidService.h"
#include "platform/linux/LinuxSettingsLocations.h"
#include "platform/linux/SessionRecorder.h"
#include "platform/linux/UdevMice.h"
#include "platform/linux/XdgLoginItems.h"

namespace corvel {

// Every Linux service of the desktop program, built from what the desktop platform supplies
// (its run loop, clocks, screens, descriptor watcher and file system). The desktop's own
// makePlatform() combines these with its interface services. Nothing here depends on the
// display server: it works the same under Wayland and X11.
class LinuxBackend {
  public:
    struct Config {
        std::string uinputPath = "/dev/uinput";
        double pixelsPerNotch = HiResScrollEncoder::defaultPixelsPerNotch;
        // Defaults: the user's autostart folder; XDG_CURRENT_DESKTOP; the overrides file under
        // the user's configuration folder; xdg-open; the installed permissions page.
        std::optional<std::filesystem::path> autostartDirectory;
        std::optional<std::string> currentDesktop;
        std::optional<std::string> desktopOverridesPath;
        LinuxSettingsLocations::Opener opener;
        std::optional<std::filesystem::path> permissionsPage;
        // GSettings and the session bus; replaceable for tests.
        LinuxDesktopActions::BindingReader readBinding;
        LinuxDesktopActions::ShortcutInvoker invokeShortcut;
        bool superviseStalls = true;
    };

    // User-defaults key of the wheel distance one notch stands for when glides leave as
    // high-resolution wheel units: a number of pixels, 53 unless set.
    static constexpr std::string_view pixelsPerNotchKey = "CorvelPixelsPerNotch";
    // The stored value when it is a number of pixels from 1 to 1000; else the default, and a
    // line says why.
    static double pixelsPerNotchSetting(const UserDefaults& defaults);

    LinuxBackend(RunLoop& runLoop, const Clock& clock, const Screens& screens,
                 DescriptorWatcher& watcher, FileSystem& fileSystem, Config config);
    LinuxBackend(RunLoop& runLoop, const Clock& clock, const Screens& screens,
                 DescriptorWatcher& watcher, FileSystem& fileSystem)
        : LinuxBackend(runLoop, clock, screens, watcher, fileSystem, Config{}) {}
    ~LinuxBackend();
    LinuxBackend(const LinuxBackend&) = delete;
    LinuxBackend& operator=(const LinuxBackend&) = delete;

    UdevMice& mice() { return *mice_; }
    LinuxEventServices& events() { return *events_; }
    LinuxHidService& hid() { return *hid_; }
    LinuxAccessibility& accessibility() { return *accessibility_; }
    XdgLoginItems& loginItems() { return *loginItems_; }
    LinuxDesktopActions& desktopActions() { return *desktopActions_; }
    LinuxSettingsLocations& settingsLocations() { return *settingsLocations_; }

    // `corvel --record FILE`: from now on, what the mice send is written to FILE.
    Status startRecording(const std::string& path);
    SessionRecorder* recorder() { return recorder_.get(); }

  private:
    const Clock& clock_;
    const Screens& screens_;
    std::unique_ptr<UdevMice> mice_;
    std::unique_ptr<LinuxEventServices> events_;
    std::unique_ptr<LinuxHidService> hid_;
    std::unique_ptr<LinuxAccessibility> accessibility_;
    std::unique_ptr<XdgLoginItems> loginItems_;
    std::unique_ptr<LinuxDesktopActions> desktopActions_;
    std::unique_ptr<LinuxSettingsLocations> settingsLocations_;
    std::unique_ptr<SessionRecorder> recorder_;
};

}  // namespace corvel
