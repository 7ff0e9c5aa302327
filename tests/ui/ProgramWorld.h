// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QQuickItem>
#include <QQuickWindow>

#include "FakeDesktopTray.h"
#include "UiWorld.h"
#include "app/AppDelegate.h"
#include "ui/menubar/QuickControlsPopover.h"
#include "ui/menubar/StatusBarController.h"

namespace corvel::test {

// The whole program on the simulated platform, with the real interface as its status item and
// the menu commands installed and the tray followed as the desktop program does. The desktop
// has a tray unless the test takes it away (`tray`, before or after launch).
struct ProgramWorld {
    SimulatedUi sim;
    std::unique_ptr<UiEngine> ui;
    std::shared_ptr<StatusBarController> statusBar;
    FakeDesktopTray* tray = nullptr;  // owned by the status bar
    bool trayAtLaunch = true;
    bool canMinimise = true;
    int quits = 0;
    std::shared_ptr<AppDelegate> delegate = std::make_shared<AppDelegate>(
        sim.platform.services(), sim.l10n, [this] { return sim.state; },
        [this](const std::shared_ptr<AppState>& state, PermissionsManager& permissions) {
            ui =
                std::make_unique<UiEngine>(UiContext{sim.platform.services(), sim.language,
                                                     sim.l10n, state, permissions, sim.appearance});
            auto desktopTray = std::make_unique<FakeDesktopTray>();
            tray = desktopTray.get();
            tray->canMinimise_ = canMinimise;
            if (!trayAtLaunch) tray->setAvailable(false);
            // No session bus: the tray's D-Bus side is tested on a bus of its own.
            statusBar = std::make_shared<StatusBarController>(
                *ui, [this] { ++quits; }, std::move(desktopTray),
                QDBusConnection(QStringLiteral("corvel-tests-no-bus")));
            return statusBar;
        });

    void launch() {
        delegate->applicationDidFinishLaunching();
        statusBar->installMenuCommands(delegate);
        statusBar->followTray();
    }
    ~ProgramWorld() {
        if (statusBar) delegate->applicationWillTerminate();
    }

    QuickControlsPopover& popover() { return statusBar->popover(); }
    // The popover's window, shown and drawn.
    QQuickWindow& openPopover() {
        statusBar->showQuickControls();
        QCoreApplication::processEvents();
        return *popover().window();
    }
    QQuickItem* findInPopover(const char* objectName) {
        return UiWorld::find(popover().window()->contentItem(), objectName);
    }
};

}  // namespace corvel::test
