// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "backends/linux/BrokerInputAccess.h"
#include "backends/linux/DesktopBindings.h"
#include "backends/linux/GnomeBindingCache.h"
#include "backends/linux/InputThread.h"
#include "backends/linux/LinuxAccessibility.h"
#include "backends/linux/LinuxDesktopActions.h"
#include "backends/linux/LinuxEventServices.h"
#include "backends/linux/LinuxHidService.h"
#include "backends/linux/LinuxSettingsLocations.h"
#include "backends/linux/LinuxSetupCheck.h"
#include "backends/linux/SessionRecorder.h"
#include "backends/linux/StopSignalHandler.h"
#include "backends/linux/UdevMice.h"
#include "backends/linux/XdgLoginItems.h"
#include "platform/Clock.h"
#include "platform/DescriptorWatcher.h"
#include "platform/Feedback.h"
#include "platform/FileSystem.h"
#include "platform/InputLoop.h"
#include "platform/ListedScreens.h"
#include "platform/RelayedFeedback.h"
#include "platform/RelayedWorkspace.h"
#include "platform/Result.h"
#include "platform/RunLoop.h"
#include "platform/Screens.h"
#include "platform/Workspace.h"

namespace corvel {

// Every Linux service of the desktop program, on two loops. The main loop's (the device list,
// permissions, the login item, the settings locations) live on the loop the desktop program
// supplies; the input path's (the mice, the tap, posting, desktop actions, and what they need
// of the screens, the workspace and feedback) live on an input loop of their own, on its own
// thread, so that nothing the interface, a file or the session bus does can hold up a mouse.
// Nothing here depends on the display server: it works the same under Wayland and X11.
class LinuxBackend {
  public:
    struct Config {
        std::string uinputPath = "/dev/uinput";
        double pixelsPerNotch = HiResScrollEncoder::defaultPixelsPerNotch;
        // Defaults: the user's autostart folder; XDG_CURRENT_DESKTOP; the overrides file under
        // the user's configuration folder; the programs on the PATH.
        std::optional<std::filesystem::path> autostartDirectory;
        std::optional<std::string> currentDesktop;
        std::optional<std::string> desktopOverridesPath;
        LinuxSettingsLocations::ProgramFinder findProgram;
        // GSettings and the session bus; replaceable for tests.
        LinuxDesktopActions::BindingReader readBinding;
        LinuxDesktopActions::ShortcutInvoker invokeShortcut;
        bool superviseStalls = true;
        // The access broker's socket: when it is there, the devices come from the broker and
        // nothing else; when not, the nodes are opened directly (which works only where they
        // are already accessible).
        std::string brokerSocketPath{access::defaultSocketPath};
        // Whether a tray shows the program's icon now, for the setup check (which runs off the
        // loops); none when it cannot be told.
        std::function<std::optional<bool>()> trayHost;
    };

    // What the desktop program supplies: its main loop and the services that stay there.
    struct MainLoop {
        RunLoop& runLoop;
        DescriptorWatcher& watcher;
        Clock& clock;
        Workspace& workspace;
        Feedback& feedback;
        FileSystem& fileSystem;
    };

    // Builds everything; the input loop does not run until start().
    LinuxBackend(MainLoop main, Config config);
    // Stops the input loop first.
    ~LinuxBackend();
    LinuxBackend(const LinuxBackend&) = delete;
    LinuxBackend& operator=(const LinuxBackend&) = delete;

    void start();
    // Runs what was handed to the input loop (the tap's stop at termination among it), then
    // ends its thread. Afterwards every object of the input path belongs to the caller.
    void stop();

    // The input loop, and the screens as it sees them (set from the main loop's).
    InputLoop& inputLoop() { return *inputThread_; }
    void setScreens(std::vector<Screen> screens, std::optional<std::size_t> mainIndex);

    // The main loop's services.
    LinuxHidService& hid() { return *hid_; }
    LinuxAccessibility& accessibility() { return *accessibility_; }
    XdgLoginItems& loginItems() { return *loginItems_; }
    LinuxSettingsLocations& settingsLocations() { return *settingsLocations_; }
    LinuxSetupCheck& setupCheck() { return *setupCheck_; }

    // `corvel --record FILE`: from now on, what the mice send is written to FILE. Before
    // start().
    Status startRecording(const std::string& path);
    // While recording: the application in use changed (on the main loop; written in its turn
    // among the events, on the input loop).
    void recordApplication(const std::optional<TrackedApplication>& application);

  private:
    class TapAccessibility;

    void followBroker();
    // On the setup check's thread: the mice another program holds, as the input loop knows.
    std::vector<std::string> busyMice();

    MainLoop main_;
    Config config_;
    DesktopBindings::Desktop desktop_ = DesktopBindings::Desktop::other;

    // The main loop's.
    std::unique_ptr<UdevMice> mainMice_;
    std::unique_ptr<LinuxHidService> hid_;
    std::unique_ptr<LinuxAccessibility> accessibility_;
    std::unique_ptr<XdgLoginItems> loginItems_;
    std::unique_ptr<LinuxSettingsLocations> settingsLocations_;

    // The input loop's.
    std::unique_ptr<InputThread> inputThread_;
    std::unique_ptr<ListedScreens> inputScreens_;
    std::unique_ptr<UdevMice> inputMice_;
    std::unique_ptr<BrokerInputAccess> brokerAccess_;  // only when the broker is installed
    std::unique_ptr<LinuxEventServices> events_;
    std::unique_ptr<TapAccessibility> tapAccessibility_;
    std::unique_ptr<RelayedWorkspace> workspace_;
    std::unique_ptr<RelayedFeedback> feedback_;
    std::unique_ptr<GnomeBindingCache> gnomeBindings_;
    std::unique_ptr<LinuxDesktopActions> desktopActions_;
    std::unique_ptr<StopSignalHandler> stopSignals_;
    std::unique_ptr<SessionRecorder> recorder_;
    Subscription brokerAvailability_;
    std::atomic<bool> inputRunning_{false};  // read by the setup check's thread
    // Last, so that it goes first: its thread may be asking the input loop.
    std::unique_ptr<LinuxSetupCheck> setupCheck_;
};

}  // namespace corvel
