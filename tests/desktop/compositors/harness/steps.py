# SPDX-License-Identifier: GPL-3.0-or-later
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
                "buttons": 362, "applications": 405, "preferences": 488, "permissions": 531,
                "about": 574}
SIDEBAR_ROW_X = 90
# The sidebar folded to its symbols in a window narrower than that: the symbols' centres.
NARROW_SIDEBAR_ROWS = {"general": 124, "devices": 167, "scrolling": 229, "gestures": 271,
                       "buttons": 315, "applications": 357, "preferences": 418,
                       "permissions": 461, "about": 504}
NARROW_SIDEBAR_ROW_X = 32
NARROW_WIDTH = 880  # below it the sidebar folds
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
    """The settings window, once it is in its place."""
    return desktop.settled_window(SETTINGS_TITLE, timeout)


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
    if window.width < NARROW_WIDTH:
        desktop.click(window.x + NARROW_SIDEBAR_ROW_X, window.y + NARROW_SIDEBAR_ROWS[page])
    else:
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


def open_quick_controls(desktop, timeout=3, title=QUICK_CONTROLS_TITLE):
    """A left click on the tray icon (what activates it on the desktop's tray); returns the quick controls' window (titled in the
    interface's language)."""
    icon = wait_tray_icon(desktop)
    desktop.activate_icon(icon[0] + icon[2] // 2, icon[1] + icon[3] // 2)
    return desktop.window(title, timeout)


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


def park_pointer(desktop):
    """The pointer out of the way, on the screen's left edge (on nothing that reacts to it)."""
    desktop.move(3, desktop.screen[1] // 2)


def around_icon(desktop, icon):
    """The part of the screen where a menu of the tray icon opens: beside it, toward the
    screen's middle."""
    sw, sh = desktop.screen
    width, height = min(sw, 840), min(sh, 450)
    x = min(max(0, icon[0] + icon[2] // 2 - width // 2), sw - width)
    y = 0 if icon[1] < sh // 2 else sh - height
    if desktop.menu_below_bar:
        # Below a top bar whose own content changes (a clock, the icon's button lit while its
        # menu is open) where the menu never is.
        bar = desktop.bar_rect()
        y = bar[1] + bar[3]
    return (x, y, width, height)


def open_tray_menu(desktop, timeout=5):
    """A right click on the tray icon, and the menu its host shows for it, once drawn: its
    box on screen and its lines of text (top, bottom), read from the pictures before and
    after (the pointer parked aside for both, as it is drawn in them)."""
    icon = wait_tray_icon(desktop)
    region = around_icon(desktop, icon)
    park_pointer(desktop)
    desktop.wait(0.2)
    before = picture.Image(desktop.snapshot(), region)
    desktop.click(icon[0] + icon[2] // 2, icon[1] + icon[3] // 2, "right")
    park_pointer(desktop)
    seen = []

    def drawn():
        after = picture.Image(desktop.snapshot(), region)
        box = picture.changed_box(before, after)
        if box is None or box[2] < 60 or box[3] < 60:
            return None
        menu = picture.Image(desktop.snapshot(), (region[0] + box[0], region[1] + box[1],
                                                  box[2], box[3]))
        lines = picture.text_lines(menu)
        # Drawn once two looks agree.
        seen.append(len(lines))
        if len(lines) < 3 or len(seen) < 2 or seen[-2] != seen[-1]:
            return None
        screen_box = (region[0] + box[0], region[1] + box[1], box[2], box[3])
        return screen_box, [(screen_box[1] + top, screen_box[1] + bottom)
                            for top, bottom in lines]
    return desktop.session.wait_until(drawn, timeout, "the tray icon's menu on screen")


def pick_from_tray_menu(desktop, menu, labels, wanted):
    """Clicks the line of `wanted` in a menu opened by open_tray_menu; `labels` are the menu's
    items top to bottom (separators left out), as its layout lists them."""
    box, lines = menu
    if len(lines) != len(labels):
        raise Failure(f"the menu shows {len(lines)} lines of text where its layout has "
                      f"{len(labels)} items ({', '.join(labels)})")
    top, bottom = lines[labels.index(wanted)]
    desktop.click(box[0] + box[2] // 2, (top + bottom) // 2)
