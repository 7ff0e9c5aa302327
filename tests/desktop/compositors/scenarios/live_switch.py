# SPDX-License-Identifier: GPL-3.0-or-later
from harness import picture, steps, tray
from harness.desktop import QUICK_CONTROLS_TITLES
from harness.scenario import scenario
from harness.session import Failure

# The Preferences page's pickers, from the right end of their card and the page's top: the
# language picker's "Español" and "English", the appearance picker's "System", "Light" and
# "Dark".
SEGMENTS = {"es": (176, 211), "en": (59, 211), "system": (294, 334), "light": (176, 334),
            "dark": (59, 334)}


def pick(desktop, window, choice):
    window = steps.current(desktop, window)
    _, right = steps.page_column(window)
    dx, dy = SEGMENTS[choice]
    desktop.click(right - steps.CARD_PADDING - dx, steps.page_top(desktop, window) + dy)
    desktop.wait(0.4)


def background_luminance(desktop, window):
    """The page's background, beside the sidebar, halfway down."""
    window = steps.current(desktop, window)
    image = picture.Image(desktop.snapshot(), (window.x + steps.SIDEBAR_WIDTH + 20,
                                               window.y + window.height // 2, 4, 4))
    return picture.luminance(picture.dominant(image.pixels()))


def settle_luminance(desktop, window, wanted, what):
    """The background's luminance once `wanted` holds of it (the scheme may ease over)."""
    seen = []

    def check():
        seen.append(background_luminance(desktop, window))
        return wanted(seen[-1])
    try:
        desktop.session.wait_until(check, 3, what)
    except Failure as failure:
        raise Failure(f"{failure} (luminance {seen[-1]:.2f})") from failure
    return seen[-1]


def tooltip_title(desktop, item):
    tooltip = tray.item_property(desktop.session, item, "ToolTip")
    return tooltip[2] if tooltip else ""


@scenario(needs=("pointer", "pictures"))
def live_switch(desktop):
    """Language and appearance switched on the Preferences page apply at once: the window
    redraws in Spanish and in dark, the tray's menu and tooltip speak Spanish, the quick controls
    follow; and back."""
    desktop.start_corvel()
    window = steps.settings_window(desktop)
    item = steps.corvel_item(desktop) if desktop.tray == "sni" else None
    english_tooltip = tooltip_title(desktop, item) if item else ""
    steps.open_page(desktop, window, "preferences")
    light = background_luminance(desktop, window)
    desktop.expect(light > 0.5, f"the window is not light at first (luminance {light:.2f})")
    pick(desktop, window, "es")
    pick(desktop, window, "dark")
    settle_luminance(desktop, window, lambda value: value < 0.1,
                     "dark background after choosing Dark")
    desktop.picture("es-dark")
    if item:
        def spanish():
            menu = tray.menu(desktop.session, item)
            return menu and menu.find("Salir de Corvel")
        desktop.session.wait_until(spanish, 3, "the tray menu in Spanish ('Salir de Corvel')")
        desktop.session.wait_until(
            lambda: tooltip_title(desktop, item) not in ("", english_tooltip), 3,
            f"the tooltip in Spanish (it still reads '{english_tooltip}')")
    if desktop.tray and desktop.has("pointer"):
        # Their title speaks Spanish too (the window list shows it).
        controls = steps.open_quick_controls(desktop, title=QUICK_CONTROLS_TITLES["es"])
        desktop.wait(0.3)
        desktop.picture("quick-controls-es-dark")
        desktop.key("Escape")
        desktop.wait_gone(controls.title, 3)
    window = steps.settings_window(desktop)
    pick(desktop, window, "en")
    # Back to following the desktop, as it started (the desktop's own light background, a
    # shade from the forced light one).
    pick(desktop, window, "system")
    settle_luminance(desktop, window, lambda value: abs(value - light) < 0.02,
                     f"the window back to the desktop's light (luminance {light:.2f} at first)")
    desktop.picture("en-system")
