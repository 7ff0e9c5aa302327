# SPDX-License-Identifier: GPL-3.0-or-later
"""What every desktop of the harness offers its scenarios. A desktop starts its compositor (and
its bar) in a session of its own; scenarios drive it through these methods, which each desktop
implements with its own tools (xdotool and import on X11; the virtual pointer, wtype, grim and
swaymsg on sway; D-Bus on mutter and KWin)."""

import dataclasses
import os
import shutil
import time

from .corvel import Corvel, settings_folders
from .session import Failure, Session

SETTINGS_TITLE = "Corvel"
QUICK_CONTROLS_TITLE = "Corvel quick controls"
# The quick controls' title in each of the interface's languages (resources/l10n).
QUICK_CONTROLS_TITLES = {"en": QUICK_CONTROLS_TITLE, "es": "Controles rápidos de Corvel"}


@dataclasses.dataclass
class Window:
    title: str
    app_id: str  # the Wayland app id, or the WM_CLASS class on X11
    x: int
    y: int
    width: int
    height: int
    floating: bool = True
    focused: bool = False
    visible: bool = True
    workspace: str = ""
    id: str = ""
    # The client's own size where the compositor shows it in a smaller frame (sway's
    # "geometry"): wider than `width` means the window is cut off.
    content_width: int = 0
    content_height: int = 0
    # The window asks for attention (a compositor that does not bring it forward marks it).
    urgent: bool = False

    @property
    def rect(self):
        return (self.x, self.y, self.width, self.height)


class Desktop:
    """A running desktop; one per compositor (and panel) the harness tries."""

    name = "desktop"
    # Which kind of tray shows icons here: "sni" (a StatusNotifier host), "xembed", or None.
    tray = None
    # Whether windows are native Wayland clients here (else X11).
    wayland = False
    # Whether the desktop may be missing on a machine (reported, not failed).
    optional = False
    screen = (1280, 800)
    # Whether the tray's menus open below a bar at the top of the screen, whose content changes
    # on its own (GNOME Shell's clock).
    menu_below_bar = False
    # What the scenarios may ask of it (see scenario.py).
    features = frozenset()
    # The only scenarios worth running here (a variant of another desktop), or None for all,
    # and why.
    only = None
    only_reason = ""
    # Why a feature the scenarios may need is missing here, for the report (a scenario that
    # cannot run on a desktop says so, it is not left out silently).
    lacks = {}

    def __init__(self, options):
        self.options = options
        self.session = Session(self.name, {
            "XDG_DATA_DIRS": f"{options.prefix}/share:/usr/local/share:/usr/share",
            # As installed, the program is on the PATH: GLib (and so GNOME Shell) passes over a
            # desktop entry whose program is not, and the windows would then match no entry.
            "PATH": f"{options.prefix}/bin:/usr/local/bin:/usr/bin:/bin",
        })
        self.corvels = []
        self.scenario = None
        self.picture_dir = os.path.join(options.out, self.name)
        os.makedirs(self.picture_dir, exist_ok=True)

    # --- the desktop's life -------------------------------------------------------------------
    def start(self):
        raise NotImplementedError

    def end(self):
        return self.session.end()

    def has(self, need):
        return need in self.features

    def reset(self):
        """Puts the desktop back as it started (its tray up, its screen, its first workspace)
        after a scenario changed it."""

    def describe(self):
        """A line naming the compositor and what runs in it, for the report."""
        return self.name

    # --- Corvel --------------------------------------------------------------------------------
    def prefix_bin(self, program):
        return os.path.join(self.options.prefix, "bin", program)

    def corvel_environment(self):
        """What the desktop's session hands a program it starts (display, platform)."""
        return {}

    def start_corvel(self, env=None, fresh=True, name=None, args=(), settings=None):
        """Starts the installed program as the user would, with `args` on its command line.
        Each scenario's first start gets settings folders of its own (holding the settings file
        `settings`, a text, when given); `fresh=False` starts another copy on the same ones (a
        second start)."""
        root = os.path.join(self.session.home, f"scenario-{self.scenario or 'x'}")
        if fresh and not self.corvels:
            shutil.rmtree(root, ignore_errors=True)
        environment = dict(self.corvel_environment(), **settings_folders(root))
        environment.update(env or {})
        if settings is not None:
            self.session.run(["sh", "-c", 'mkdir -p "$1" && cat > "$1/settings.json"', "sh",
                              os.path.join(environment["XDG_CONFIG_HOME"], "corvel")],
                             input=settings)
        corvel = Corvel(self, name or f"{self.scenario}-corvel-{len(self.corvels) + 1}",
                        environment, args)
        self.corvels.append(corvel)
        return corvel

    def stop_corvels(self):
        for corvel in reversed(self.corvels):
            corvel.quit()
        self.corvels = []

    # --- windows -------------------------------------------------------------------------------
    def windows(self):
        """Every mapped toplevel window."""
        raise NotImplementedError

    def window(self, title, timeout=0):
        """The window with exactly this title, waiting up to `timeout` seconds for it."""
        def find():
            return next((w for w in self.windows() if w.title == title and w.visible), None)
        if timeout <= 0:
            return find()
        return self.session.wait_until(find, timeout, f"window '{title}'")

    def settled_window(self, title, timeout=5, still=0.25):
        """The window once the window manager has done placing it: the same place and size in
        two looks `still` seconds apart (a tiling compositor frames and tiles a window just
        after it maps, and a click meanwhile lands beside where it is meant to)."""
        last = [None]

        def steady():
            window = self.window(title)
            if window is None:
                last[0] = None
                return None
            now = (window.rect, window.content_width, window.content_height)
            if last[0] is not None and last[0][0] == now:
                if time.monotonic() - last[0][1] >= still:
                    return window
                return None
            last[0] = (now, time.monotonic())
            return None
        return self.session.wait_until(steady, timeout, f"window '{title}' in its place")

    def wait_gone(self, title, timeout=5):
        self.session.wait_until(lambda: self.window(title) is None, timeout,
                                f"closing of the window '{title}'")

    def close_window(self, window):
        """Asks the window to close, as its title bar's close button does."""
        raise NotImplementedError

    def focus_window(self, window):
        raise NotImplementedError

    # --- input ---------------------------------------------------------------------------------
    def move(self, x, y):
        raise NotImplementedError

    def click(self, x, y, button="left"):
        raise NotImplementedError

    def key(self, name):
        """A key (Escape, Return, Tab) or a chord (ctrl+q) pressed and released."""
        raise NotImplementedError

    def wheel(self, notches_or_frames):
        """Wheel input over the pointer's position: a number of whole notches (int, downward
        positive), or a list of fractions of a notch, one frame each."""
        raise NotImplementedError

    # --- pictures ------------------------------------------------------------------------------
    def grab(self, path):
        """Writes a picture of the whole screen to `path` (in the session's folder)."""
        raise NotImplementedError

    def picture(self, name):
        """A picture of the screen kept for people to look at:
        build/desktops/<desktop>/<scenario>-<name>.png. Returns its path."""
        scratch = os.path.join(self.session.pictures, f"{self.scenario}-{name}.png")
        self.grab(scratch)
        kept = os.path.join(self.picture_dir, f"{self.scenario}-{name}.png")
        shutil.copyfile(scratch, kept)
        return kept

    def snapshot(self):
        """A picture for the harness's own reading, not kept."""
        path = os.path.join(self.session.pictures, f"snapshot-{time.monotonic_ns()}.png")
        self.grab(path)
        return path

    # --- the tray ------------------------------------------------------------------------------
    def tray_icon_rect(self):
        """Where Corvel's icon is on screen (x, y, w, h), or None when it shows no icon."""
        raise NotImplementedError

    def bar_rect(self):
        """The panel that holds the tray, (x, y, w, h)."""
        raise NotImplementedError

    def activate_icon(self, x, y):
        """What activates the tray icon at (x, y) on this desktop's tray (Activate): a click,
        where the host has no other use for one."""
        self.click(x, y)

    def start_tray(self):
        """Starts the bar with the tray (when the desktop has one)."""
        raise Failure(f"{self.name} has no tray to start")

    def stop_tray(self):
        raise Failure(f"{self.name} has no tray to stop")

    # --- workspaces and size ---------------------------------------------------------------------
    def switch_workspace(self, name):
        raise NotImplementedError

    def current_workspace(self):
        raise NotImplementedError

    def tile_width(self, width):
        """Makes the settings window a tile of `width` pixels, as a tiling compositor does."""
        raise NotImplementedError

    # --- helpers -------------------------------------------------------------------------------
    def wait(self, seconds):
        """A pause for what has no state to wait on (an animation); kept short."""
        time.sleep(seconds)

    def expect(self, condition, message):
        if not condition:
            raise Failure(message)
