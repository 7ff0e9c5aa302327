# SPDX-License-Identifier: GPL-3.0-or-later
from harness import steps
from harness.desktop import SETTINGS_TITLE
from harness.scenario import scenario


@scenario(needs=("windows",))
def no_tray(desktop):
    """Without a tray: the window opens with the banner that says so; closing it does what the
    banner says (the window goes, Corvel keeps running), and starting Corvel again brings the
    window back."""
    if desktop.tray:
        desktop.stop_tray()
    corvel = desktop.start_corvel()
    window = steps.settings_window(desktop)
    corvel.wait_output("shows no tray", 5)
    if desktop.has("pictures"):
        desktop.session.wait_until(lambda: steps.banner_shown(desktop, window), 3,
                                   "the no-tray banner")
        desktop.picture("banner")
    desktop.close_window(window)
    desktop.wait_gone(SETTINGS_TITLE, 3)
    desktop.wait(0.5)
    desktop.expect(corvel.alive(), "closing the window without a tray ended Corvel")
    if desktop.has("pictures"):
        desktop.picture("closed")
    again = desktop.start_corvel(fresh=False)
    status = again.exit_status(10)
    desktop.expect(status == 0, f"the second start ended with {status}")
    steps.settings_window(desktop, timeout=5)
    if desktop.has("pictures"):
        desktop.picture("back")
