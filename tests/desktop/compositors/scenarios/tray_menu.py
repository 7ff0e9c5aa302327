# SPDX-License-Identifier: GPL-3.0-or-later
from harness import steps, tray
from harness.scenario import scenario


def toggles(menu, kind):
    return [i for i in menu.walk() if i.visible and i.props.get("toggle-type") == kind]


@scenario(needs=("sni", "pointer"))
def tray_menu(desktop):
    """A right click on the icon shows the host's menu of Corvel's commands (com.canonical.
    dbusmenu): the service switch, the three feels as a radio group, the reverse switch, the
    mice, Settings…, Quit Corvel; a command picked from it takes effect."""
    corvel = desktop.start_corvel()
    steps.settings_window(desktop)
    item = steps.corvel_item(desktop)
    menu = desktop.session.wait_until(lambda: tray.menu(desktop.session, item), 5,
                                      "a menu on Corvel's item (its Menu property and layout)")
    print("  menu:\n    " + "\n    ".join(menu.describe()))
    labels = [i.label for i in menu.walk() if i.visible and not i.separator]
    feels = toggles(menu, "radio")
    switches = toggles(menu, "checkmark")
    desktop.expect(len(feels) == 3, f"the menu has {len(feels)} radio items, not the three feels")
    desktop.expect(sum(1 for f in feels if f.props.get("toggle-state") == 1) == 1,
                   "not exactly one feel is checked")
    desktop.expect(len(switches) >= 2, "the menu lacks the service and reverse switches")
    for wanted in ("Quit Corvel",):
        desktop.expect(wanted in labels, f"the menu has no '{wanted}' ({labels})")
    desktop.expect(any(label.startswith("Settings") for label in labels),
                   f"the menu has no Settings… ({labels})")

    # What the host shows for a right click.
    icon = steps.wait_tray_icon(desktop)
    desktop.click(icon[0] + icon[2] // 2, icon[1] + icon[3] // 2, "right")
    desktop.wait(0.6)
    desktop.picture("menu")
    desktop.key("Escape")

    # A feel picked from the menu becomes the profile's; the menu shows it.
    unchecked = next(f for f in feels if f.props.get("toggle-state") != 1)
    tray.menu_event(desktop.session, item, unchecked.id)

    def picked():
        now = tray.menu(desktop.session, item)
        mine = next((i for i in now.walk() if i.id == unchecked.id), None)
        return mine is not None and mine.props.get("toggle-state") == 1
    desktop.session.wait_until(picked, 3, f"'{unchecked.label}' checked after picking it")

    # The service switch pauses Corvel: its state and the tooltip follow.
    service = switches[0]
    before = service.props.get("toggle-state")
    tooltip_before = tray.item_property(desktop.session, item, "ToolTip")
    tray.menu_event(desktop.session, item, service.id)

    def switched():
        now = tray.menu(desktop.session, item)
        mine = next((i for i in now.walk() if i.id == service.id), None)
        return mine is not None and mine.props.get("toggle-state") != before
    desktop.session.wait_until(switched, 3, f"'{service.label}' switched from the menu")
    desktop.session.wait_until(
        lambda: tray.item_property(desktop.session, item, "ToolTip") != tooltip_before, 3,
        "the tooltip following the paused service")

    # Quit ends the program.
    quit_item = next(i for i in menu.walk() if i.label == "Quit Corvel")
    tray.menu_event(desktop.session, item, quit_item.id)
    status = corvel.exit_status(10)
    desktop.expect(status == 0, f"Quit Corvel from the menu ended the program with {status}")
