# SPDX-License-Identifier: GPL-3.0-or-later
"""sway, headless, with waybar as the tray host: the wlroots desktop."""

import glob
import json
import os
import select
import sys

from . import picture
from .desktop import Desktop, Window
from .session import Failure

WAYBAR_CONFIG = {
    "layer": "top",
    "position": "top",
    "height": 30,
    "modules-left": ["sway/workspaces"],
    "modules-right": ["tray"],
    "tray": {"icon-size": 20, "spacing": 8},
}
# waybar's own look: a dark bar, as it ships; and a light one, as users style it too.
BAR_COLOURS = {"dark": ((0x1d, 0x1f, 0x21), "#ffffff"), "light": ((0xf2, 0xf2, 0xf0), "#202020")}
WAYBAR_STYLE = """
* {{ font-family: sans-serif; font-size: 13px; border: none; border-radius: 0; }}
window#waybar {{ background-color: #{background}; color: {text}; }}
#tray {{ padding: 0 10px; }}
"""
BAR_HEIGHT = 30
VPOINTER = os.path.join(os.path.dirname(__file__), "vpointer.py")
# wlroots passes a wheel notch on as 15 units of axis (libinput's degrees).
UNITS_PER_NOTCH = 15.0


class Sway(Desktop):
    name = "sway"
    tray = "sni"
    wayland = True
    features = frozenset({"windows", "tray", "sni", "wayland", "xwayland", "workspaces", "pointer", "keys",
                          "pictures", "tiling"})

    lacks = {
        "xembed": "waybar's tray is StatusNotifier only (tint2 on X11 is the XEmbed tray)",
        "x11": "native Wayland (X11 clients of its Xwayland: test-area)",
    }

    def __init__(self, options):
        super().__init__(options)
        self.sway = None
        self.pointer = None
        self.waybar = None
        self.x_display = None
        self.screen_changed = False
        self.pointer_at = None
        self.bar_style = "dark"

    def describe(self):
        return "sway 1.7 (headless, pixman) with waybar as the tray host"

    def start(self):
        s = self.session
        s.start_bus()
        config = s.file("sway.conf", f"""
output HEADLESS-1 resolution {self.screen[0]}x{self.screen[1]} position 0 0
xwayland enable
default_border normal
focus_follows_mouse no
workspace_auto_back_and_forth no
# A window that asks with a valid token comes forward (sway's own default only marks it
# urgent: second-start tries both).
focus_on_window_activation focus
""")
        self.sway = s.spawn("sway", ["sway", "-c", config], env={
            "WLR_BACKENDS": "headless",
            "WLR_LIBINPUT_NO_DEVICES": "1",
            "WLR_RENDERER": "pixman",
        })

        def ready():
            if not self.sway.alive():
                raise Failure(f"sway ended at start: {self.sway.output()[-600:]}")
            sockets = glob.glob(os.path.join(s.runtime, "sway-ipc.*.sock"))
            displays = [p for p in glob.glob(os.path.join(s.runtime, "wayland-*"))
                        if not p.endswith(".lock")]
            return (sockets[0], os.path.basename(displays[0])) if sockets and displays else None
        try:
            swaysock, display = s.wait_until(ready, 15, "sway's sockets")
        except Failure as error:
            raise Failure(f"sway cannot start: {error}") from error
        s.env["SWAYSOCK"] = swaysock
        s.env["WAYLAND_DISPLAY"] = display
        s.env["XDG_CURRENT_DESKTOP"] = "sway"
        s.env["XDG_SESSION_TYPE"] = "wayland"
        s.wait_until(lambda: s.run(["swaymsg", "-t", "get_version"], check=False)
                     .returncode == 0, 10, "sway's IPC")
        # Its seat has no pointer: one of ours, for the whole session, as a mouse would be.
        self.pointer = s.spawn_piped("vpointer", [sys.executable, VPOINTER, "--serve",
                                                  "--extent", "%dx%d" % self.screen])
        self._pointer_reply("the virtual pointer", expect="ready")
        # And a keyboard that stays, as a seat has one: wtype's own keyboard comes and goes
        # with each key it types, and a seat that loses its only keyboard takes the focus from
        # every window (Qt then deactivates the one that had it).
        s.spawn("keyboard", ["wtype", "-s", str(24 * 3600 * 1000)])
        s.wait_until(lambda: any(i.get("type") == "keyboard" for i in json.loads(
            s.run(["swaymsg", "-r", "-t", "get_inputs"]).stdout)), 5, "the seat's keyboard")
        # sway exports the display of its (lazily started) Xwayland to what it runs.
        marker = os.path.join(s.runtime, "x-display")
        s.run(["swaymsg", f"exec 'echo $DISPLAY > {marker}'"])
        self.x_display = s.wait_until(lambda: os.path.exists(marker) and
                                      open(marker).read().strip(), 5, "Xwayland's display")
        self.start_tray()

    def reset(self):
        if self.screen_changed:
            self.restore_screen()
        if self.current_workspace() != "1":
            self.switch_workspace("1")
        if self.waybar and self.bar_style != "dark":
            self.stop_tray()
        if not self.waybar:
            self.start_tray()

    def corvel_environment(self):
        return {"QT_QPA_PLATFORM": "wayland"}

    # Xwayland 22 hands an X client a frame without a whole notch as its axis value over 10
    # (GNOME's units of a notch), where sway counts 15: every X client of sway's Xwayland is
    # given such a frame as 1.5 times the fraction it was.
    xwayland_fraction = 15 / 10

    def xwayland_environment(self):
        """What runs Corvel as an X11 client of sway's Xwayland (XI2 wheel events)."""
        return {"QT_QPA_PLATFORM": "xcb", "DISPLAY": self.x_display, "WAYLAND_DISPLAY": ""}

    # --- the bar --------------------------------------------------------------------------------
    # The bars the icon is tried on (icon-contrast).
    bar_styles = ("dark", "light")

    def start_tray(self, style="dark"):
        s = self.session
        self.bar_style = style
        background, text = BAR_COLOURS[style]
        config = s.file("waybar/config", json.dumps(WAYBAR_CONFIG))
        style = s.file(f"waybar/style-{style}.css", WAYBAR_STYLE.format(
            background=bytes(background).hex(), text=text))
        self.waybar = s.spawn("waybar", ["waybar", "-c", config, "-s", style])
        # It is the tray once it serves the watcher and its host is registered.
        from . import tray
        s.wait_until(lambda: tray.host_registered(s), 10, "waybar's tray host")
        s.wait_until(lambda: self._bar_drawn(), 5, "waybar on screen")

    def _bar_drawn(self):
        image = picture.Image(self.snapshot(), (0, 0, self.screen[0], BAR_HEIGHT))
        return picture.dominant(image.pixels()) == BAR_COLOURS[self.bar_style][0]

    def stop_tray(self):
        if self.waybar:
            self.session.stop(self.waybar)
            self.waybar = None

    def bar_rect(self):
        return (0, 0, self.screen[0], BAR_HEIGHT)

    def tray_icon_rect(self):
        """The icon in waybar's tray: what is drawn on the bar's right part, where nothing else
        is."""
        x0 = self.screen[0] - 200
        # The pointer is drawn in the picture: off the bar first.
        if self.pointer_at and self.pointer_at[1] < BAR_HEIGHT + 24:
            self.move(3, self.screen[1] // 2)
        image = picture.Image(self.snapshot(), (x0, 0, 200, BAR_HEIGHT))
        bar = picture.dominant(image.pixels())
        xs, ys = [], []
        for y in range(image.height):
            for x in range(image.width):
                if image.pixel(x, y) != bar:
                    xs.append(x)
                    ys.append(y)
        if not xs:
            return None
        return (x0 + min(xs), min(ys), max(xs) - min(xs) + 1, max(ys) - min(ys) + 1)

    # --- windows --------------------------------------------------------------------------------
    def tree(self):
        return json.loads(self.session.run(["swaymsg", "-r", "-t", "get_tree"]).stdout)

    def windows(self):
        found = []

        def walk(node, workspace, visible):
            if node.get("type") == "workspace":
                workspace = node.get("name")
            kind = node.get("type")
            if kind in ("con", "floating_con") and (node.get("app_id") is not None or
                                                    node.get("window") is not None):
                rect, inner = node["rect"], node.get("window_rect", {})
                geometry = node.get("geometry") or {}
                found.append(Window(
                    title=node.get("name") or "",
                    app_id=node.get("app_id") or
                    (node.get("window_properties") or {}).get("class", ""),
                    x=rect["x"] + inner.get("x", 0), y=rect["y"] + inner.get("y", 0),
                    width=inner.get("width", rect["width"]),
                    height=inner.get("height", rect["height"]),
                    floating=kind == "floating_con", focused=node.get("focused", False),
                    visible=node.get("visible", visible), workspace=workspace or "",
                    id=str(node["id"]), content_width=geometry.get("width", 0),
                    content_height=geometry.get("height", 0),
                    urgent=bool(node.get("urgent"))))
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                walk(child, workspace, visible)
        walk(self.tree(), "", True)
        return [w for w in found if w.workspace != "__i3_scratch"]

    def close_window(self, window):
        self.session.run(["swaymsg", f"[con_id={window.id}] kill"])

    def focus_window(self, window):
        self.session.run(["swaymsg", f"[con_id={window.id}] focus"])

    def resize_window(self, window, width, height):
        self.session.run(["swaymsg", f"[con_id={window.id}] resize set {width} px {height} px"])

    def set_activation(self, policy):
        """What sway does for a window that asks to be activated with a valid token: "focus"
        (as the harness configures it) or "urgent" (sway's own default)."""
        self.session.run(["swaymsg", f"focus_on_window_activation {policy}"])

    def switch_workspace(self, name):
        self.session.run(["swaymsg", f"workspace {name}"])

    def current_workspace(self):
        workspaces = json.loads(self.session.run(["swaymsg", "-r", "-t",
                                                  "get_workspaces"]).stdout)
        return next(w["name"] for w in workspaces if w["focused"])

    def tile_width(self, width, height=720):
        # The output itself as narrow as the tile: the settings window fills it, tiled.
        self._resize_output(width, height)
        self.screen_changed = True

    def restore_screen(self):
        self._resize_output(*Desktop.screen)
        self.screen_changed = False

    def _resize_output(self, width, height):
        self.session.run(["swaymsg", f"output HEADLESS-1 resolution {width}x{height}"])
        self.screen = (width, height)
        # The pointer's positions are in the layout's size.
        self._pointer(f"extent {width} {height}")

    # --- input ----------------------------------------------------------------------------------
    def _pointer_reply(self, what, expect="ok"):
        stream = self.pointer.popen.stdout
        ready, _, _ = select.select([stream], [], [], 5)
        line = stream.readline().strip() if ready else ""
        if line != expect and not line.startswith(expect + " "):
            raise Failure(f"{what}: {line or 'no answer'} {self.pointer.output()[-300:]}")
        return line[len(expect):].strip()

    def _pointer(self, *commands):
        for command in commands:
            self.pointer.popen.stdin.write(command + "\n")
            self.pointer.popen.stdin.flush()
            self._pointer_reply(f"pointer '{command}'")

    def activation_token(self):
        """A token a launcher would hand the program it starts (XDG_ACTIVATION_TOKEN)."""
        self.pointer.popen.stdin.write("token\n")
        self.pointer.popen.stdin.flush()
        return self._pointer_reply("an activation token")

    def move(self, x, y):
        self._pointer(f"move {x} {y}")
        self.pointer_at = (x, y)

    def click(self, x, y, button="left"):
        self._pointer(f"move {x} {y}", "wait 30", f"click {button}")
        self.pointer_at = (x, y)

    def key(self, name):
        parts = name.split("+")
        modifiers, key = parts[:-1], parts[-1]
        argv = ["wtype"]
        for modifier in modifiers:
            argv += ["-M", modifier]
        argv += ["-k", key]
        for modifier in reversed(modifiers):
            argv += ["-m", modifier]
        self.session.run(argv)

    def wheel(self, notches_or_frames, frame_ms=16):
        if isinstance(notches_or_frames, int):
            step = 1 if notches_or_frames > 0 else -1
            for _ in range(abs(notches_or_frames)):
                self._pointer(f"wheel {step * UNITS_PER_NOTCH} discrete {step}")
            return
        for fraction in notches_or_frames:
            self._pointer(f"wheel {fraction * UNITS_PER_NOTCH:.6f}", f"wait {frame_ms}")

    # --- pictures -------------------------------------------------------------------------------
    def grab(self, path):
        self.session.run(["grim", path])
