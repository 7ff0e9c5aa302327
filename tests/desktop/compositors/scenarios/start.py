# SPDX-License-Identifier: GPL-3.0-or-later
import os
import signal

from harness import steps, tray
from harness.scenario import scenario


@scenario()
def start(desktop):
    """Corvel starts as installed, its settings window opens (a native window carrying the
    desktop entry's id), and where the desktop has a tray its icon is there: the
    StatusNotifierWatcher lists the item, which names its symbolic icon (installed in hicolor),
    or the XEmbed tray holds it. Closing the terminal it was started from (SIGHUP) quits it
    the orderly way, as the tray's Quit does."""
    corvel = desktop.start_corvel()
    if not desktop.tray:
        corvel.wait_output("shows no tray", 10)
    if desktop.has("windows"):
        window = steps.settings_window(desktop)
        desktop.expect(window.app_id == steps.APP_ID, f"the settings window's app id is "
                       f"'{window.app_id}', not '{steps.APP_ID}'")
    else:
        desktop.wait(2)  # what it would print or crash on, had the compositor refused it
    if desktop.tray == "sni":
        item = steps.corvel_item(desktop)
        # The symbolic icon goes by name to the hosts that recolour it to their panel (Plasma,
        # GNOME's AppIndicator): a host that shows a named icon as its file draws it (waybar
        # draws it in the file's dark grey, on its dark bar) gets pixels that show on any
        # panel, and no name. Whichever it is given, the icon is there to be shown.
        for name in ("corvel-symbolic", "corvel-paused-symbolic"):
            desktop.expect(steps.icon_installed(desktop.options.prefix, name),
                           f"the symbolic icon '{name}' is not installed in hicolor")
        icon = tray.item_property(desktop.session, item, "IconName")
        if icon:
            desktop.expect(steps.icon_installed(desktop.options.prefix, icon),
                           f"the item's icon '{icon}' is not installed in hicolor")
        pixmaps = tray.item_property(desktop.session, item, "IconPixmap") or []
        sizes = sorted(width for width, height, _ in pixmaps if width == height)
        desktop.expect(icon or sizes, "the item offers neither an icon name nor pixels")
        desktop.expect(not sizes or (sizes[0] <= 22 and sizes[-1] >= 32),
                       f"the item's pixels come in sizes {sizes}, not from 22 px or less to 32")
        status = tray.item_property(desktop.session, item, "Status")
        desktop.expect(status == "Active", f"the item's status is {status}, not Active")
    if desktop.tray:
        steps.wait_tray_icon(desktop)
    if desktop.has("pictures"):
        desktop.picture("started")
    corvel.check_healthy()
    os.kill(corvel.pid, signal.SIGHUP)
    status = corvel.exit_status(10)
    desktop.expect(status == 0, f"a hang-up ended Corvel with status {status}, not its own quit")
