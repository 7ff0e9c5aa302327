from harness import picture, steps, tray
from harness.scenario import scenario

# The Preferences page's pickers, from the right end of their card and the page's top: the
# language picker's "Español" and "English", the appearance picker's "Light" and "Dark".
SEGMENTS = {"es": (176, 211), "en": (59, 211), "light": (176, 334), "dark": (59, 334)}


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


@scenario(needs=("pointer", "pictures"))
def live_switch(desktop):
    """Language and appearance switched on the Preferences page apply at once: the window
    redraws in Spanish and in dark, the tray's menu and tooltip speak Spanish, the quick controls
    follow; and back."""
    desktop.start_corvel()
    window = steps.settings_window(desktop)
    steps.open_page(desktop, window, "preferences")
    light = background_luminance(desktop, window)
    pick(desktop, window, "es")
    pick(desktop, window, "dark")
    desktop.picture("es-dark")
    dark = background_luminance(desktop, window)
    desktop.expect(dark < 0.1 < light, f"the window's background did not turn dark "
                   f"(luminance {light:.2f} before, {dark:.2f} after)")
    if desktop.tray == "sni":
        item = steps.corvel_item(desktop)

        def spanish():
            menu = tray.menu(desktop.session, item)
            return menu and menu.find("Salir de Corvel")
        desktop.session.wait_until(spanish, 3, "the tray menu in Spanish ('Salir de Corvel')")
    if desktop.tray and desktop.has("pointer"):
        controls = steps.open_quick_controls(desktop)
        desktop.wait(0.3)
        desktop.picture("quick-controls-es-dark")
        desktop.key("Escape")
        desktop.wait_gone(controls.title, 3)
    window = steps.settings_window(desktop)
    pick(desktop, window, "en")
    pick(desktop, window, "light")
    desktop.picture("en-light")
    back = background_luminance(desktop, window)
    desktop.expect(abs(back - light) < 0.02, "the window did not come back to light "
                   f"(luminance {back:.2f}, {light:.2f} at first)")
