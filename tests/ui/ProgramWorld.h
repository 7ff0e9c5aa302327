#pragma once

#include <memory>

#include "app/AppDelegate.h"
#include "ui/SimulatedUi.h"
#include "ui/UiEngine.h"
#include "ui/menubar/StatusBarController.h"

namespace corvel::test {

// The whole program on the simulated platform, with the real interface as its status item.
struct ProgramWorld {
    SimulatedUi sim;
    std::unique_ptr<UiEngine> ui;
    std::shared_ptr<StatusBarController> statusBar;
    int quits = 0;
    std::shared_ptr<AppDelegate> delegate = std::make_shared<AppDelegate>(
        sim.platform.services(), sim.l10n, [this] { return sim.state; },
        [this](const std::shared_ptr<AppState>& state, PermissionsManager& permissions) {
            ui =
                std::make_unique<UiEngine>(UiContext{sim.platform.services(), sim.language,
                                                     sim.l10n, state, permissions, sim.appearance});
            statusBar = std::make_shared<StatusBarController>(*ui, [this] { ++quits; });
            return statusBar;
        });
};

}  // namespace corvel::test
