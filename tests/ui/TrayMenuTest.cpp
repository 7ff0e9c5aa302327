// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "ui/menubar/DBusMenuExporter.h"
#include "ui/menubar/TrayMenu.h"
#include "ui/sim/SimulatedUi.h"

namespace corvel {
namespace {

using Kind = TrayMenu::Kind;

struct MenuWorld {
    SimulatedUi sim;
    int quickControls = 0;
    int quits = 0;
    std::vector<SettingsTab> pages;
    TrayMenu menu{sim.context(),
                  {[this] { ++quickControls; }, [this](SettingsTab tab) { pages.push_back(tab); },
                   [this] { ++quits; }}};

    const TrayMenu::Item& item(int id) {
        static std::vector<TrayMenu::Item> items;
        items = menu.items();
        const TrayMenu::Item* found = TrayMenu::find(items, id);
        EXPECT_NE(found, nullptr) << id;
        static const TrayMenu::Item none;
        return found ? *found : none;
    }
};

const std::vector<MouseDevice> twoMice{{"mouse-a", "Trackman_Marble", 0x046D, 1, "USB", true},
                                       {"mouse-b", "Pebble Mouse 2", 0x046D, 2, "Bluetooth", true}};

// The quick controls' commands, in their order, with what is on and chosen now.
TEST(TrayMenuTest, TheMenuListsTheQuickControlsCommandsWithTheirState) {
    MenuWorld world;
    std::vector<std::pair<Kind, QString>> shown;
    for (const auto& item : world.menu.items())
        shown.emplace_back(item.kind, item.label);
    const std::vector<std::pair<Kind, QString>> expected{
        {Kind::action, "Open quick controls"},
        {Kind::separator, ""},
        {Kind::checkmark, "Enable Corvel"},
        {Kind::separator, ""},
        {Kind::label, "Scroll feel"},
        {Kind::radio, "Precise"},
        {Kind::radio, "Balanced"},
        {Kind::radio, "Fluid"},
        {Kind::checkmark, "Reverse wheel direction"},
        {Kind::separator, ""},
        {Kind::action, "Devices"},
        {Kind::separator, ""},
        {Kind::action, "Settings…"},
        {Kind::action, "Quit Corvel"}};
    EXPECT_EQ(shown, expected);
    EXPECT_TRUE(world.item(TrayMenu::serviceSwitch).checked);
    const ScrollPreset preset = world.sim.state->getActiveProfile().scrollPreset;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(world.item(TrayMenu::firstPreset + i).checked,
                  allCases<ScrollPreset>()[static_cast<std::size_t>(i)].value == preset);
    }
    EXPECT_FALSE(world.item(TrayMenu::scrollFeelHeading).enabled);
}

// Each command does what its control in the quick controls does, through the state; a heading,
// a line, a submenu or an id not listed does nothing.
TEST(TrayMenuTest, EachCommandTakesEffectAndTheMenuSaysSo) {
    MenuWorld world;
    QSignalSpy changed(&world.menu, &TrayMenu::layoutChanged);
    AppState& state = *world.sim.state;

    EXPECT_TRUE(world.menu.activate(TrayMenu::serviceSwitch));
    EXPECT_FALSE(state.isEnabled.get());
    EXPECT_FALSE(world.item(TrayMenu::serviceSwitch).checked);
    EXPECT_EQ(changed.count(), 1);

    EXPECT_TRUE(world.menu.activate(TrayMenu::firstPreset + 2));
    EXPECT_EQ(state.getActiveProfile().scrollPreset, allCases<ScrollPreset>()[2].value);
    const bool inverted = state.getActiveProfile().invertScrollDirection;
    EXPECT_TRUE(world.menu.activate(TrayMenu::reverseSwitch));
    EXPECT_EQ(state.getActiveProfile().invertScrollDirection, !inverted);

    EXPECT_TRUE(world.menu.activate(TrayMenu::openQuickControls));
    EXPECT_TRUE(world.menu.activate(TrayMenu::devices));
    EXPECT_TRUE(world.menu.activate(TrayMenu::settings));
    EXPECT_TRUE(world.menu.activate(TrayMenu::quit));
    EXPECT_EQ(world.quickControls, 1);
    EXPECT_EQ(world.pages, (std::vector<SettingsTab>{SettingsTab::devices, SettingsTab::general}));
    EXPECT_EQ(world.quits, 1);

    for (int id : {int{TrayMenu::scrollFeelHeading}, int{TrayMenu::firstSeparator},
                   int{TrayMenu::mouseMenu}, 999}) {
        EXPECT_FALSE(world.menu.activate(id)) << id;
    }
}

// With a profile per mouse, the mice are a submenu named after the chosen one; a mouse keeps
// its item's id while the list around it changes, so a menu shown a moment ago chooses the
// mouse it showed.
TEST(TrayMenuTest, TheMiceAreASubmenuWhoseItemsKeepTheirIds) {
    MenuWorld world;
    AppState& state = *world.sim.state;
    state.applyToAllNonAppleMice = false;
    state.devices = twoMice;
    const TrayMenu::Item& mice = world.item(TrayMenu::mouseMenu);
    ASSERT_EQ(mice.kind, Kind::submenu);
    EXPECT_EQ(mice.label, "Choose a mouse");
    ASSERT_EQ(mice.children.size(), 4u);
    const int pebble = mice.children[1].id;
    EXPECT_EQ(mice.children[1].label, "Pebble Mouse 2");
    EXPECT_EQ(mice.children[3].id, TrayMenu::devices);

    // The list shrinks to the Pebble alone: its id stays.
    state.devices = std::vector<MouseDevice>{twoMice[1]};
    EXPECT_TRUE(world.menu.activate(pebble));
    EXPECT_EQ(state.activeDeviceID.get(), std::optional<std::string>("mouse-b"));
    EXPECT_EQ(world.item(TrayMenu::mouseMenu).label, "Pebble Mouse 2");
    EXPECT_TRUE(world.item(pebble).checked);
}

TEST(TrayMenuTest, ItsWordsFollowTheLanguage) {
    MenuWorld world;
    QSignalSpy changed(&world.menu, &TrayMenu::layoutChanged);
    world.sim.language.choice = LanguageChoice::spanish;
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(world.item(TrayMenu::quit).label, "Salir de Corvel");
    EXPECT_EQ(world.item(TrayMenu::settings).label, "Ajustes…");
}

// What a host reads: separators as such, switches and the group of feels as toggles with their
// state, a heading disabled, the mice as a submenu, and a literal underscore kept (doubled: a
// single one marks a mnemonic).
TEST(DBusMenuExporterTest, ItemsCarryTheProtocolsProperties) {
    MenuWorld world;
    world.sim.state->applyToAllNonAppleMice = false;
    world.sim.state->devices = twoMice;
    MenuLayoutItem root;
    DBusMenuExporter exporter(world.menu, QDBusConnection(QStringLiteral("corvel-tests-no-bus")));
    ASSERT_TRUE(exporter.layout(0, -1, {}, root));
    EXPECT_EQ(root.properties.value("children-display"), "submenu");
    ASSERT_EQ(root.children.size(), 14);
    EXPECT_EQ(root.children[1].properties, (QVariantMap{{"type", "separator"}}));
    EXPECT_EQ(root.children[2].properties.value("toggle-type"), "checkmark");
    EXPECT_EQ(root.children[2].properties.value("toggle-state"), 1);
    EXPECT_EQ(root.children[4].properties.value("enabled"), false);
    EXPECT_EQ(root.children[5].properties.value("toggle-type"), "radio");
    const MenuLayoutItem& mice = root.children[10];
    EXPECT_EQ(mice.properties.value("children-display"), "submenu");
    EXPECT_EQ(mice.children[0].properties.value("label"), "Trackman__Marble");

    // One level only, and only the properties asked for.
    MenuLayoutItem shallow;
    ASSERT_TRUE(exporter.layout(0, 1, {"label"}, shallow));
    EXPECT_TRUE(shallow.children[10].children.isEmpty());
    EXPECT_EQ(shallow.children[2].properties, (QVariantMap{{"label", "Enable Corvel"}}));
    EXPECT_FALSE(exporter.layout(999, -1, {}, shallow));

    // A change of the menu is a new revision.
    QSignalSpy updated(&exporter, &DBusMenuExporter::layoutUpdated);
    const uint before = exporter.revision();
    world.sim.state->isEnabled = false;
    ASSERT_EQ(updated.count(), 1);
    EXPECT_GT(exporter.revision(), before);
}

}  // namespace
}  // namespace corvel
