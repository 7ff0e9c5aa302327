# SPDX-License-Identifier: GPL-3.0-or-later
from harness import steps, tray
from harness.desktop import QUICK_CONTROLS_TITLE
from harness.scenario import scenario


def checked(session, item, menu_id):
    layout = tray.menu(session, item)
    mine = next((i for i in layout.walk() if i.id == menu_id), None) if layout else None
    return mine is not None and mine.props.get("toggle-state") == 1


@scenario(needs=("tray", "pointer", "pictures"))
def context_menu(desktop):
    """A right click on the icon opens a menu of Corvel's commands, drawn by the tray host from
    Corvel's com.canonical.dbusmenu (waybar) or by Corvel itself (an XEmbed tray draws no
    menus); a command picked from it with the pointer takes effect: a feel becomes the
    profile's, and "Open quick controls" opens them."""
    corvel = desktop.start_corvel()
    steps.settings_window(desktop)
    # The menu's state, read where every host reads it (also while an XEmbed tray shows the
    # icon, the item and its menu stay on the bus).
    item = desktop.session.wait_until(lambda: tray.own_item(desktop.session, corvel.pid), 5,
                                      "Corvel's item on the session bus")
    layout = desktop.session.wait_until(lambda: tray.menu(desktop.session, item), 5,
                                        "the layout of Corvel's menu")
    labels = [i.label for i in layout.children if i.visible and not i.separator]
    feels = [i for i in layout.children if i.props.get("toggle-type") == "radio"]
    desktop.expect(len(feels) == 3, f"the menu has {len(feels)} feels, not three ({labels})")
    target = next(f for f in feels if f.props.get("toggle-state") != 1)

    menu = steps.open_tray_menu(desktop)
    desktop.picture("open")
    steps.pick_from_tray_menu(desktop, menu, labels, target.label)
    desktop.session.wait_until(lambda: checked(desktop.session, item, target.id), 3,
                               f"'{target.label}' chosen from the menu")
    desktop.picture("picked")

    menu = steps.open_tray_menu(desktop)
    steps.pick_from_tray_menu(desktop, menu, labels, "Open quick controls")
    controls = desktop.window(QUICK_CONTROLS_TITLE, 3)
    desktop.picture("quick-controls")
    desktop.key("Escape")
    desktop.wait_gone(controls.title, 3)
