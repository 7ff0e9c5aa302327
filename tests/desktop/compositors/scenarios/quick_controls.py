# SPDX-License-Identifier: GPL-3.0-or-later
from harness import steps
from harness.desktop import QUICK_CONTROLS_TITLE
from harness.scenario import scenario

NEAR = 64  # pixels between the icon and the window's nearest edge


def gap(a, b):
    """The distance between two rectangles (0 when they touch or overlap)."""
    ax, ay, aw, ah = a
    bx, by, bw, bh = b
    dx = max(bx - (ax + aw), ax - (bx + bw), 0)
    dy = max(by - (ay + ah), ay - (by + bh), 0)
    return max(dx, dy)


@scenario(needs=("tray", "pointer"))
def quick_controls(desktop):
    """A left click on the icon opens the quick controls: their own window ("Corvel quick
    controls", an app id of their own), floating, of a fixed size, wholly on screen and beside
    the icon where the desktop lets a window place itself (X11)."""
    desktop.start_corvel()
    settings = steps.settings_window(desktop)
    icon = steps.wait_tray_icon(desktop)
    controls = steps.open_quick_controls(desktop)
    desktop.picture("open")
    desktop.expect(controls.floating, "the quick controls are tiled, not floating")
    desktop.expect(controls.app_id and controls.app_id != settings.app_id,
                   f"the quick controls carry the settings window's app id '{controls.app_id}'")
    sw, sh = desktop.screen
    desktop.expect(controls.x >= 0 and controls.y >= 0 and controls.x + controls.width <= sw and
                   controls.y + controls.height <= sh,
                   f"the quick controls {controls.rect} leave the screen")
    if not desktop.wayland:
        distance = gap(controls.rect, icon)
        desktop.expect(distance <= NEAR, f"the quick controls {controls.rect} open {distance} px "
                       f"away from the icon {icon}")
    if desktop.has("tiling"):
        # A window whose smallest and largest sizes are one keeps its size when asked to change.
        # sway makes the frame of a floating window the size asked for whatever the window says
        # (and centres the window in it): what must not change is the window's own size.
        before = (controls.content_width, controls.content_height)
        desktop.expect(before == (controls.width, controls.height),
                       f"the quick controls draw {before[0]}x{before[1]} in a frame of "
                       f"{controls.width}x{controls.height}")
        desktop.resize_window(controls, controls.width + 200, controls.height + 150)
        desktop.wait(0.3)
        after = desktop.window(QUICK_CONTROLS_TITLE, 2)
        desktop.expect((after.content_width, after.content_height) == before,
                       f"the quick controls resized from {before[0]}x{before[1]} to "
                       f"{after.content_width}x{after.content_height}: their size is not fixed")
