# SPDX-License-Identifier: GPL-3.0-or-later
from harness import steps
from harness.desktop import SETTINGS_TITLE
from harness.scenario import scenario


@scenario(needs=("tray", "windows", "pictures"))
def late_tray(desktop):
    """A tray that starts after Corvel shows its icon within a second and lifts the no-tray
    banner; closing the window then leaves Corvel in the tray."""
    desktop.stop_tray()
    corvel = desktop.start_corvel()
    window = steps.settings_window(desktop)
    corvel.wait_output("shows no tray", 5)
    desktop.session.wait_until(lambda: steps.banner_shown(desktop, window), 3,
                               "the no-tray banner")
    desktop.picture("before-tray")
    desktop.start_tray()
    steps.wait_tray_icon(desktop, timeout=1.5)
    window = steps.settings_window(desktop)
    desktop.session.wait_until(lambda: not steps.banner_shown(desktop, window), 2,
                               "the banner gone once the tray came")
    desktop.picture("tray-came")
    desktop.close_window(window)
    desktop.wait_gone(SETTINGS_TITLE, 3)
    desktop.expect(corvel.alive(), "closing the window ended Corvel though it has a tray")
