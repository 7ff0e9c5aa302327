# SPDX-License-Identifier: GPL-3.0-or-later
from harness import picture, steps
from harness.scenario import scenario

TILES = (640, 480)


def status_dot_visible(desktop, window):
    """Whether the header's right end shows: its status dot (orange while setup is needed) lies
    within the window's last 200 pixels."""
    box = (window.x + window.width - 200, window.y, 200, 120)
    for r, g, b in picture.Image(desktop.snapshot(), box).pixels():
        if r > 170 and 60 < g < 140 and b < 60:
            return True
    return False


# A Spanish user's session: the interface follows the desktop's language.
LANGUAGES = {"en": {}, "es": {"LANG": "es_ES.UTF-8"}}


@scenario(needs=("tiling", "pointer", "pictures"))
def narrow_tile(desktop):
    """Tiled 640 and 480 pixels wide (tiling compositors ignore the minimum size), the settings
    window draws itself in the tile: nothing runs off its right side, the sidebar folds to its
    symbols, in English and in Spanish (its longer words wrap, never clip)."""
    for language, env in LANGUAGES.items():
        desktop.start_corvel(env=env)
        steps.settings_window(desktop)
        for tile in TILES:
            desktop.tile_width(tile)

            def tiled():
                w = steps.settings_window(desktop, 3)
                return w if w.width <= tile else None
            window = desktop.session.wait_until(tiled, 3, f"the settings window tiled {tile} wide")
            desktop.wait(0.5)
            steps.park_pointer(desktop)
            desktop.picture(f"{tile}-{language}-overview")
            desktop.expect(status_dot_visible(desktop, window),
                           f"in a {tile}-pixel tile ({language}) the header's right end is cut "
                           "off: the window draws wider than its tile")
            steps.open_page(desktop, window, "preferences")
            # Its tooltip (the folded sidebar names its pages so) out of the picture.
            steps.park_pointer(desktop)
            desktop.wait(0.3)
            desktop.picture(f"{tile}-{language}-preferences")
            steps.open_page(desktop, window, "general")
        desktop.stop_corvels()
        desktop.restore_screen()
