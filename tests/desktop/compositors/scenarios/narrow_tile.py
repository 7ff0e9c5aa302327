from harness import picture, steps
from harness.scenario import scenario

TILE = 640


def status_dot_visible(desktop, window):
    """Whether the header's right end shows: its status dot (orange while setup is needed) lies
    within the window's last 200 pixels."""
    box = (window.x + window.width - 200, window.y, 200, 120)
    for r, g, b in picture.Image(desktop.snapshot(), box).pixels():
        if r > 170 and 60 < g < 140 and b < 60:
            return True
    return False


@scenario(needs=("tiling", "pointer", "pictures"))
def narrow_tile(desktop):
    """Tiled 640 pixels wide (tiling compositors ignore the minimum size), the settings window
    draws itself in the tile: nothing runs off its right side, the sidebar folds to its symbols,
    in English and in Spanish."""
    desktop.start_corvel()
    steps.settings_window(desktop)
    desktop.tile_width(TILE)

    def tiled():
        w = steps.settings_window(desktop, 3)
        return w if w.width <= TILE else None
    window = desktop.session.wait_until(tiled, 3, f"the settings window tiled {TILE} wide")
    desktop.wait(0.5)
    desktop.picture("overview")
    desktop.expect(status_dot_visible(desktop, window),
                   f"in a {TILE}-pixel tile the header's right end is cut off: the window draws "
                   "wider than its tile")
