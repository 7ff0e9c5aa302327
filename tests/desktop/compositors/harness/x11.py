# SPDX-License-Identifier: GPL-3.0-or-later
"""X11: Xvfb with openbox and tint2, a panel with an XEmbed tray, light or dark."""

import re

from . import picture
from .desktop import Desktop, Window
from .session import Failure

PANEL_HEIGHT = 32
# Backgrounds come first: the panel names them by their order.
TINT2 = """
rounded = 0
border_width = 0
background_color = {background} 100
border_color = {background} 0

panel_items = TS
panel_size = 100% {height}
panel_margin = 0 0
panel_padding = 6 0 6
panel_position = bottom center horizontal
panel_layer = top
panel_background_id = 1
wm_menu = 0
taskbar_mode = single_desktop
taskbar_background_id = 0
task_text = 1
task_font_color = {text} 100
task_active_background_id = 0
task_background_id = 0
systray_padding = 6 4 6
systray_background_id = 0
systray_icon_size = 22
systray_sort = ascending
"""
PANELS = {"light": ("#ededed", "#202020"), "dark": ("#1f2023", "#f0f0f0")}


class X11(Desktop):
    tray = "xembed"
    lacks = {
        "sni": "tint2's tray is XEmbed only (waybar on sway is the StatusNotifier host)",
        "wayland": "an X server",
        "tiling": "openbox floats its windows (sway tiles)",
    }
    features = frozenset({"windows", "tray", "xembed", "x11", "workspaces", "pointer", "keys", "pictures"})
    panel = "light"

    def __init__(self, options):
        super().__init__(options)
        self.tint2 = None

    def describe(self):
        return f"X11 (Xvfb, openbox, tint2 with a {self.panel} panel)"

    def start(self):
        s = self.session
        s.start_bus()
        # A display number of its own: Xvfb takes the first free one and says which.
        xvfb = s.spawn("xvfb", ["Xvfb", "-displayfd", "1", "-screen", "0",
                                "%dx%dx24" % self.screen, "-nolisten", "tcp"])

        def display():
            if not xvfb.alive():
                raise Failure(f"Xvfb ended at start: {xvfb.output()[-400:]}")
            # Whole once its line ends: a read may catch "1" of "12".
            match = re.search(r"^(\d+)\n", xvfb.output(), re.MULTILINE)
            return match.group(1) if match else None
        s.env["DISPLAY"] = ":" + s.wait_until(display, 10, "Xvfb's display number")
        s.env["XDG_SESSION_TYPE"] = "x11"
        s.env["XDG_CURRENT_DESKTOP"] = "openbox"
        openbox = s.spawn("openbox", ["openbox"])
        s.wait_until(lambda: "openbox" in self._wm_name() or not openbox.alive() and
                     self._fail(openbox), 10, "openbox managing the screen")
        self.start_tray()

    def _fail(self, process):
        raise Failure(f"{process.name} ended: {process.output()[-400:]}")

    def _wm_name(self):
        result = self.session.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], check=False)
        match = re.search(r"window id # (0x[0-9a-f]+)", result.stdout)
        if not match:
            return ""
        name = self.session.run(["xprop", "-id", match.group(1), "_NET_WM_NAME"], check=False)
        return name.stdout.lower()

    def corvel_environment(self):
        return {"QT_QPA_PLATFORM": "xcb"}

    def reset(self):
        if self.current_workspace() != "1":
            self.switch_workspace("1")
        if not self.tint2:
            self.start_tray()

    # --- the panel ------------------------------------------------------------------------------
    def start_tray(self):
        s = self.session
        background, text = PANELS[self.panel]
        config = s.file(f"tint2-{self.panel}.conf", TINT2.format(
            height=PANEL_HEIGHT, background=background, text=text))
        self.tint2 = s.spawn("tint2", ["tint2", "-c", config])
        s.wait_until(self._tray_manager, 10, "tint2's tray")

    def _tray_manager(self):
        result = self.session.run(["xdotool", "search", "--classname", "tint2"], check=False)
        if not self.tint2.alive():
            self._fail(self.tint2)
        owner = self.session.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], check=False)
        return result.returncode == 0 and owner.returncode == 0 and self._tray_owned()

    def _tray_owned(self):
        # The XEmbed tray is up once the manager selection of screen 0 has an owner.
        result = self.session.run(["xdotool", "search", "--name", "^tint2$"], check=False)
        return result.returncode == 0

    def stop_tray(self):
        if self.tint2:
            self.session.stop(self.tint2)
            self.tint2 = None

    def bar_rect(self):
        return (0, self.screen[1] - PANEL_HEIGHT, self.screen[0], PANEL_HEIGHT)

    def tray_icon_rect(self):
        """Corvel's icon: the embedded window of its class inside the panel."""
        tree = self.session.run(["xwininfo", "-root", "-tree"], check=False).stdout
        bar = self.bar_rect()
        for line in tree.splitlines():
            match = re.search(r'0x[0-9a-f]+ .*\("([^"]*)" "([^"]*)"\)\s+(\d+)x(\d+)\+-?\d+\+-?\d+'
                              r'\s+\+(-?\d+)\+(-?\d+)', line)
            if not match or "corvel" not in (match.group(1) + match.group(2)).lower():
                continue
            w, h, x, y = (int(match.group(i)) for i in (3, 4, 5, 6))
            if y >= bar[1] and 8 <= w <= 64 and 8 <= h <= 64:
                return (x, y, w, h)
        return None

    # --- windows --------------------------------------------------------------------------------
    def windows(self):
        s = self.session
        found = []
        result = s.run(["xdotool", "search", "--onlyvisible", "--name", "."], check=False)
        active = s.run(["xdotool", "getactivewindow"], check=False).stdout.strip()
        desktop = self.current_workspace()
        for wid in result.stdout.split():
            # Corvel's windows (by their class: their titles follow the interface's language)
            # and the scenarios' own ("Corvel test …").
            klass = s.run(["xprop", "-id", wid, "WM_CLASS"], check=False).stdout
            classes = re.findall(r'"([^"]*)"', klass)
            name = s.run(["xdotool", "getwindowname", wid], check=False).stdout.rstrip("\n")
            if not name.startswith("Corvel") and \
                    not any(c.lower().startswith("corvel") for c in classes):
                continue
            # xwininfo's absolute position (xdotool's counts the frame a second time).
            info = s.run(["xwininfo", "-id", wid], check=False).stdout
            values = {key: int(value) for key, value in re.findall(
                r"^\s*(Absolute upper-left X|Absolute upper-left Y|Width|Height):\s*(-?\d+)",
                info, re.MULTILINE)}
            on = s.run(["xdotool", "get_desktop_for_window", wid], check=False).stdout.strip()
            workspace = str(int(on) + 1) if on.lstrip("-").isdigit() and int(on) >= 0 else desktop
            found.append(Window(
                title=name, app_id=classes[0] if classes else "",
                x=values.get("Absolute upper-left X", 0), y=values.get("Absolute upper-left Y", 0),
                width=values.get("Width", 0), height=values.get("Height", 0),
                floating=True, focused=wid == active, visible=workspace == desktop,
                workspace=workspace, id=wid))
        return found

    def close_window(self, window):
        # What the title bar's close button does: openbox's Close, bound to Alt+F4, which acts
        # on the window with the focus; a window just mapped may not have it yet.
        for _ in range(3):
            self.session.run(["xdotool", "windowactivate", "--sync", window.id], check=False)
            self.session.run(["xdotool", "windowfocus", "--sync", window.id], check=False)
            active = self.session.run(["xdotool", "getactivewindow"], check=False).stdout
            if active.strip() == window.id:
                break
            self.wait(0.2)
        self.session.run(["xdotool", "key", "--clearmodifiers", "alt+F4"])

    def focus_window(self, window):
        self.session.run(["xdotool", "windowactivate", "--sync", window.id])

    def switch_workspace(self, name):
        self.session.run(["xdotool", "set_desktop", str(int(name) - 1)])

    def current_workspace(self):
        value = self.session.run(["xdotool", "get_desktop"], check=False).stdout.strip()
        return str(int(value) + 1) if value.isdigit() else "1"

    # --- input ----------------------------------------------------------------------------------
    BUTTONS = {"left": "1", "middle": "2", "right": "3"}

    def move(self, x, y):
        self.session.run(["xdotool", "mousemove", str(x), str(y)])

    def click(self, x, y, button="left"):
        self.session.run(["xdotool", "mousemove", str(x), str(y), "sleep", "0.03", "click",
                          self.BUTTONS[button]])

    def key(self, name):
        self.session.run(["xdotool", "key", "--clearmodifiers", name])

    def wheel(self, notches_or_frames):
        if not isinstance(notches_or_frames, int):
            raise Failure("an X server's test pointer has whole notches only")
        button = "5" if notches_or_frames > 0 else "4"
        self.session.run(["xdotool", "click", "--repeat", str(abs(notches_or_frames)),
                          "--delay", "10", button])

    # --- pictures -------------------------------------------------------------------------------
    def grab(self, path):
        # import reads the tray's embedded icons as they show (xwd draws them black).
        self.session.run(["import", "-display", self.session.env["DISPLAY"], "-window", "root",
                          path], timeout=15)


class X11Light(X11):
    name = "x11-light"
    panel = "light"


class X11Dark(X11):
    """The same desktop with a dark panel: what differs is how the icon shows."""
    name = "x11-dark"
    panel = "dark"
    only = {"start", "icon-contrast"}
    only_reason = "the rest runs on x11-light, the same desktop with a light panel"
