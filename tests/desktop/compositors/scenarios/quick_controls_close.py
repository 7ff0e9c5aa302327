# SPDX-License-Identifier: GPL-3.0-or-later
from harness import steps
from harness.desktop import QUICK_CONTROLS_TITLE
from harness.scenario import scenario


@scenario(needs=("tray", "pointer", "keys"))
def quick_controls_close(desktop):
    """Escape closes the quick controls, and so does a click elsewhere (they lose the focus)."""
    desktop.start_corvel()
    settings = steps.settings_window(desktop)
    steps.open_quick_controls(desktop)
    desktop.wait(0.4)  # the click that opened them is not the one that closes them
    desktop.key("Escape")
    desktop.wait_gone(QUICK_CONTROLS_TITLE, 3)
    controls = steps.open_quick_controls(desktop)
    desktop.wait(0.4)
    # A click on the settings window, away from the quick controls.
    x = settings.x + 40
    y = settings.y + settings.height - 120
    if controls.x <= x <= controls.x + controls.width:
        x = settings.x + settings.width - 40
    desktop.click(x, y)
    desktop.wait_gone(QUICK_CONTROLS_TITLE, 3)
    desktop.picture("closed")
