// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <string>

#include <QCoreApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <nlohmann/json.hpp>

#include "ui/UiEngine.h"
#include "ui/settings/SettingsViewModel.h"
#include "ui/settings/SettingsWindowController.h"
#include "ui/sim/SimulatedUi.h"

namespace corvel::test {

// A simulated world with the interface on top: its engine and the settings window.
struct UiWorld {
    SimulatedUi sim;
    std::unique_ptr<UiEngine> ui;
    std::unique_ptr<SettingsWindowController> settings;

    explicit UiWorld(Wording wording = Wording::standard) : sim(wording) {
        sim.permissions.checkPermissions();
        ui = std::make_unique<UiEngine>(sim.context());
        settings = std::make_unique<SettingsWindowController>(*ui);
    }

    // Opens the window and lets it render its first frame.
    QQuickWindow& open(std::optional<SettingsTab> tab = std::nullopt) {
        settings->present(tab);
        QCoreApplication::processEvents();
        return *settings->window();
    }

    SettingsViewModel& model() { return *settings->viewModel(); }

    // The view model of every page, made with the window.
    SettingsPages& pages() { return *settings->pages(); }

    nlohmann::json settingsJson() { return nlohmann::json::parse(settingsFile()); }
    // The shared profile as stored.
    nlohmann::json sharedProfileJson() { return settingsJson()["deviceProfiles"]["__global"]; }

    // The settings file as it is on disk now.
    std::string settingsFile() {
        auto& files = sim.platform.fileSystem;
        const auto file =
            files.readFile(*files.applicationSupportDirectory() / "Corvel" / "settings.json");
        return file.ok() ? *file.value : std::string();
    }

    // The item of that name anywhere in the window's visual tree (delegates included).
    QQuickItem* find(const char* objectName) {
        return find(settings->window()->contentItem(), objectName);
    }

    static QQuickItem* find(QQuickItem* item, const char* objectName) {
        if (item->objectName() == QLatin1String(objectName)) return item;
        for (QQuickItem* child : item->childItems()) {
            if (QQuickItem* found = find(child, objectName)) return found;
        }
        return nullptr;
    }

    // The page shown now.
    QQuickItem* page() {
        QQuickItem* loader = find("page");
        return loader ? loader->property("item").value<QQuickItem*>() : nullptr;
    }
};

// Where a synthetic click on the item lands, in its window.
inline QPoint centreOf(const QQuickItem* item) {
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

}  // namespace corvel::test
