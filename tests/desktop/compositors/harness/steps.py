"""Steps several scenarios share: finding Corvel's tray item and windows, the places of the
settings window's controls, the banner shown without a tray."""

import os

from . import picture, tray
from .desktop import QUICK_CONTROLS_TITLE, SETTINGS_TITLE
from .session import Failure

# The desktop entry's id, which Corvel's windows carry as their app id (WM_CLASS on X11).
APP_ID = "corvel"

# Where the sidebar's rows and its foot switch are in a settings window wider than the
# narrow-window width: offsets from the window's top left (rows) or bottom left (the switch),
# as the sidebar lays them out (brand block, three sections, the foot).
SIDEBAR_ROWS = {"general": 150, "devices": 193, "scrolling": 276, "gestures": 319,
                "buttons": 362, "preferences": 445, "permissions": 488, "about": 531}
SIDEBAR_ROW_X = 90
FOOT_SWITCH = (190, -53)


SIDEBAR_WIDTH = 222  # the sidebar and its divider
PAGE_WIDTH = 900  # the pages' content column, centred in the rest
CARD_PADDING = 22
BANNER_HEIGHT = 47
HEADER_HEIGHT = 50  # the header bar and its divider


PAGE_MARGIN = 30  # the least space either side of it


def page_column(window):
    """The left and right ends of the page's content column in a wide settings window."""
    detail = window.width - SIDEBAR_WIDTH
    width = min(PAGE_WIDTH, detail - 2 * PAGE_MARGIN)
    left = window.x + SIDEBAR_WIDTH + (detail - width) // 2
    return left, left + width


def current(desktop, window):
    """The window as it is now: a window manager may still move a window after mapping it."""
    return desktop.window(window.title) or window


def page_top(desktop, window):
    """Where the page starts below the header (and the banner, when it shows)."""
    banner = BANNER_HEIGHT if banner_shown(desktop, window) else 0
    return window.y + banner + HEADER_HEIGHT


def settings_window(desktop, timeout=15):
    return desktop.window(SETTINGS_TITLE, timeout)


def corvel_item(desktop, timeout=5):
    """Corvel's entry in the StatusNotifierWatcher, waiting for it to register."""
    def find():
        items = tray.registered_items(desktop.session)
        for item in items:
            identity = (tray.item_property(desktop.session, item, "Id") or "")
            if "orvel" in identity:
                return item
        return items[0] if len(items) == 1 else None
    return desktop.session.wait_until(find, timeout, "Corvel's item in the StatusNotifierWatcher")


def wait_tray_icon(desktop, timeout=5):
    """Where the icon shows on the desktop's tray, once it does."""
    if desktop.tray == "sni":
        corvel_item(desktop, timeout)
    return desktop.session.wait_until(desktop.tray_icon_rect, timeout, "Corvel's icon on the tray")


def open_page(desktop, window, page):
    window = current(desktop, window)
    desktop.click(window.x + SIDEBAR_ROW_X, window.y + SIDEBAR_ROWS[page])
    desktop.wait(0.4)  # the page change's animation


def toggle_service(desktop, window):
    """The sidebar's foot switch: pauses a running service, resumes a paused one."""
    window = current(desktop, window)
    desktop.click(window.x + FOOT_SWITCH[0], window.y + window.height + FOOT_SWITCH[1])
    desktop.wait(0.3)


def banner_shown(desktop, window):
    """Whether the settings window shows the no-tray banner above its header: the banner's
    band is drawn in a tint of orange, the header in the window's background."""
    window = current(desktop, window)
    image = picture.Image(desktop.snapshot(), (window.x + window.width // 2, window.y + 6, 1, 1))
    r, g, b = image.pixel(0, 0)
    return r - b > 12


def open_quick_controls(desktop, timeout=3):
    """A left click on the tray icon; returns the quick controls' window."""
    icon = wait_tray_icon(desktop)
    desktop.click(icon[0] + icon[2] // 2, icon[1] + icon[3] // 2)
    return desktop.window(QUICK_CONTROLS_TITLE, timeout)


def icon_installed(prefix, name):
    """Whether the icon theme under the prefix has an icon of this name (hicolor)."""
    root = os.path.join(prefix, "share", "icons", "hicolor")
    for folder, _, files in os.walk(root):
        if any(os.path.splitext(f)[0] == name for f in files):
            return True
    return False


def expect_close(value, expected, tolerance, what):
    if abs(value - expected) > tolerance:
        raise Failure(f"{what}: {value:g}, expected {expected:g} ± {tolerance:g}")
