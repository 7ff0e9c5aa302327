// SPDX-License-Identifier: GPL-3.0-or-later
#include <functional>

#include <gtest/gtest.h>
#include <QQuickItem>
#include <QSignalSpy>

#include "UiWorld.h"
#include "platform/SetupReport.h"
#include "ui/settings/DevicesSettingsViewModel.h"
#include "ui/settings/ScrollingSettingsViewModel.h"

namespace corvel {
namespace {

using test::UiWorld;
using Row = DeviceRowsModel::Row;

MouseDevice mouse(std::string id, std::string name, std::int64_t vendor, std::int64_t product,
                  std::string transport) {
    return {std::move(id), std::move(name), vendor, product, std::move(transport), true};
}

// An Apple mouse with its own saved profile, and two other mice.
struct DevicesWorld : UiWorld {
    DevicesSettingsViewModel model{sim.context()};

    explicit DevicesWorld(Wording wording = Wording::standard) : UiWorld(wording) {
        sim.state->devices = {mouse("1452-617-1", "Magic Mouse", 1452, 617, "Bluetooth"),
                              mouse("255-4660-2", "Basic Mouse", 255, 0x1234, "USB"),
                              mouse("1133-45-3", "Trackball", 1133, 45, "Bluetooth Low Energy")};
        sim.state->deviceProfiles = {{"1452-617-1", DeviceProfile{}}};
    }

    const Row& row(std::size_t i) { return model.rows().rows().at(i); }
};

TEST(DevicesSettingsViewModelTest, CardsFollowTheModeAndTheSelection) {
    struct Case {
        bool shared;
        std::optional<std::string> active;
        // Per row, in list order.
        std::array<const char*, 3> chip;
        std::array<bool, 3> chipActive;
        std::array<const char*, 3> button;  // null: no button
    };
    const Case cases[] = {
        {true,
         "255-4660-2",
         {"Shared profile", "Shared profile", "Shared profile"},
         {false, true, false},
         {nullptr, nullptr, nullptr}},
        {true, std::nullopt, {"Shared profile", "Shared profile", "Shared profile"}, {}, {}},
        {false,
         std::nullopt,
         {"Available", "Available", "Available"},
         {false, false, false},
         {"Use this profile", "Use this profile", "Use this profile"}},
        {false,
         "255-4660-2",
         {"Available", "Selected profile", "Available"},
         {false, true, false},
         {"Use this profile", "Selected", "Use this profile"}},
        // A selection that is no listed mouse marks no card.
        {false,
         "9-9-9",
         {"Available", "Available", "Available"},
         {false, false, false},
         {"Use this profile", "Use this profile", "Use this profile"}},
    };
    DevicesWorld world;
    for (const Case& c : cases) {
        world.sim.state->applyToAllNonAppleMice = c.shared;
        world.sim.state->activeDeviceID = c.active;
        EXPECT_EQ(world.model.sharedProfile(), c.shared);
        for (std::size_t i = 0; i < 3; ++i) {
            SCOPED_TRACE(testing::Message() << "shared " << c.shared << ", active "
                                            << c.active.value_or("none") << ", row " << i);
            const Row& row = world.row(i);
            EXPECT_EQ(row.chipText, c.chip[i]);
            EXPECT_EQ(row.chipActive, c.chipActive[i]);
            EXPECT_EQ(row.showsButton, c.button[i] != nullptr);
            if (c.button[i] != nullptr) {
                EXPECT_EQ(row.buttonText, c.button[i]);
                EXPECT_EQ(row.buttonEnabled, std::string(c.button[i]) != "Selected");
            }
            // Whether a profile is saved shows in both modes.
            EXPECT_EQ(row.profileNote,
                      i == 0 ? "Custom settings saved" : "No separate profile saved");
        }
    }
}

TEST(DevicesSettingsViewModelTest, SubtitleAndDetailsOfEachMouse) {
    DevicesWorld world;
    EXPECT_EQ(world.row(0).name, "Magic Mouse");
    EXPECT_EQ(world.row(0).subtitle, "Bluetooth · Apple device");
    EXPECT_EQ(world.row(1).subtitle, "USB · Connected");
    EXPECT_EQ(world.row(0).details, "Vendor 0x05AC · Product 0x0269");
    EXPECT_EQ(world.row(1).details, "Vendor 0x00FF · Product 0x1234");

    world.sim.language.choice = LanguageChoice::spanish;
    EXPECT_EQ(world.row(0).subtitle, "Bluetooth · Dispositivo de Apple");
    EXPECT_EQ(world.row(1).details, "Fabricante 0x00FF · Producto 0x1234");
    EXPECT_EQ(world.row(1).chipText, "Perfil compartido");
}

TEST(DevicesSettingsViewModelTest, IdsAreAtLeastFourUpperCaseHexDigits) {
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "0x0000"},      {255, "0x00FF"},      {1452, "0x05AC"},
        {0xFFFF, "0xFFFF"}, {0x12345, "0x12345"}, {-1, "0xFFFFFFFF"},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(DevicesSettingsViewModel::hexID(value), expected) << value;
}

TEST(DevicesSettingsViewModelTest, UsingAProfileSelectsTheMouseAndSavesIt) {
    DevicesWorld world;
    world.sim.state->applyToAllNonAppleMice = false;
    world.model.useProfile("1133-45-3");
    EXPECT_EQ(world.sim.state->activeDeviceID.get(), "1133-45-3");
    EXPECT_EQ(world.row(2).chipText, "Selected profile");
    EXPECT_EQ(world.row(2).buttonText, "Selected");
    EXPECT_FALSE(world.row(2).buttonEnabled);
    const auto file = world.sim.platform.fileSystem.readFile(
        *world.sim.platform.fileSystem.applicationSupportDirectory() / "Corvel" / "settings.json");
    ASSERT_TRUE(file.ok());
    EXPECT_NE(file.value->find("\"activeDeviceID\": \"1133-45-3\""), std::string::npos);

    world.model.setSharedProfile(true);
    EXPECT_TRUE(world.sim.state->applyToAllNonAppleMice.get());
    EXPECT_FALSE(world.row(2).showsButton);
}

// A card keeps what the user opened on it while its mouse stays listed; plugging or unplugging
// a mouse makes the cards anew.
TEST(DevicesSettingsViewModelTest, RowsChangeInPlaceUntilTheMiceChange) {
    DevicesWorld world;
    DeviceRowsModel& rows = *world.model.devices();
    QSignalSpy resets(&rows, &QAbstractItemModel::modelReset);
    QSignalSpy changes(&rows, &QAbstractItemModel::dataChanged);

    world.sim.state->applyToAllNonAppleMice = false;
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(changes.count(), 3);
    world.sim.state->isEventTapRunning = true;  // nothing a card shows
    EXPECT_EQ(changes.count(), 3);

    auto devices = world.sim.state->devices.get();
    devices.pop_back();
    world.sim.state->devices = devices;
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(rows.rowCount(), 2);
    EXPECT_TRUE(world.model.hasDevices());
    world.sim.state->devices = std::vector<MouseDevice>{};
    EXPECT_FALSE(world.model.hasDevices());
}

TEST(DevicesSettingsViewModelTest, TheMouseUsedLastIsMarkedInUse) {
    DevicesWorld world;
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_FALSE(world.row(i).inUse) << "nothing said which mouse is in use";
    world.sim.state->lastUsedDeviceID = std::string("1133-45-3");
    EXPECT_FALSE(world.row(0).inUse);
    EXPECT_FALSE(world.row(1).inUse);
    EXPECT_TRUE(world.row(2).inUse);
    world.sim.state->lastUsedDeviceID = std::string("9-9-9");  // not listed (yet)
    EXPECT_FALSE(world.row(2).inUse);
}

// On the Linux desktop each mouse uses its own settings, and the pages say that selecting a
// mouse only chooses which one they edit; elsewhere the selected mouse's profile is in force.
TEST(DevicesSettingsViewModelTest, OnLinuxThePagesSayEachMouseUsesItsOwnSettings) {
    const char* const detail =
        "Each mouse uses its own settings. Choose the one to edit in Devices.";
    for (const Wording wording : {Wording::standard, Wording::linuxDesktop}) {
        const bool onLinux = wording == Wording::linuxDesktop;
        SCOPED_TRACE(onLinux ? "Linux" : "standard");
        DevicesWorld world(wording);
        ScrollingSettingsViewModel scrolling{world.sim.context()};
        EXPECT_EQ(scrolling.profileDetail(), "") << "shared: one profile for all";
        world.sim.state->applyToAllNonAppleMice = false;
        world.sim.state->activeDeviceID = std::string("255-4660-2");
        EXPECT_EQ(scrolling.profileDetail(), onLinux ? detail : "");
        EXPECT_EQ(world.row(0).buttonText, onLinux ? "Edit this mouse" : "Use this profile");
        EXPECT_EQ(world.row(1).buttonText, onLinux ? "Editing" : "Selected");
        world.sim.language.choice = LanguageChoice::spanish;
        EXPECT_EQ(scrolling.profileDetail(),
                  onLinux ? "Cada ratón usa sus propios ajustes. Elige cuál editar en Dispositivos."
                          : "");
        EXPECT_EQ(world.row(0).buttonText, onLinux ? "Editar este ratón" : "Usar este perfil");
    }
}

// A name comes from the device: markup in it is shown as typed, never interpreted.
TEST(DevicesSettingsViewModelTest, DeviceNamesAreShownAsPlainText) {
    UiWorld world;
    world.sim.state->devices = {mouse("255-4660-2", "<b>Bold</b> & Co", 255, 0x1234, "USB")};
    world.sim.state->applyToAllNonAppleMice = false;
    world.open(SettingsTab::devices);
    world.sim.platform.runLoop.advanceBy(0.1);
    QCoreApplication::processEvents();
    std::vector<QQuickItem*> shown;
    std::function<void(QQuickItem*)> collect = [&](QQuickItem* item) {
        if (item->property("text").toString().contains(QStringLiteral("<b>Bold"))) {
            shown.push_back(item);
        }
        for (QQuickItem* child : item->childItems())
            collect(child);
    };
    collect(world.settings->window()->contentItem());
    ASSERT_FALSE(shown.empty());
    for (QQuickItem* item : shown) {
        const QVariant format = item->property("textFormat");
        if (format.isValid()) {
            EXPECT_EQ(format.toInt(), 0) << item->metaObject()->className();
        }
    }
}

// With no mouse listed, the card blames what keeps mice away rather than the mouse's power.
TEST(DevicesSettingsViewModelTest, TheEmptyListNamesTheSetupProblemBeforeThePower) {
    DevicesWorld world;
    world.sim.state->devices = std::vector<MouseDevice>{};
    EXPECT_EQ(world.model.emptyAdvice(),
              "If it is already connected, check its power and reconnect it.");

    QSignalSpy changed(&world.model, &DevicesSettingsViewModel::emptyAdviceChanged);
    world.sim.permissions.setupReport =
        SetupReport{{{SetupCheckKind::uinput,
                      SetupStatus::failed,
                      UserMessage("The uinput module is not loaded."),
                      {},
                      std::nullopt}}};
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(world.model.emptyAdvice(),
              "Virtual devices: The uinput module is not loaded. The Permissions page shows how "
              "to fix it.");
    world.sim.language.choice = LanguageChoice::spanish;
    EXPECT_TRUE(world.model.emptyAdvice().endsWith(
        QString::fromUtf8("La página Permisos muestra cómo solucionarlo.")));
}

}  // namespace
}  // namespace corvel
