# SPDX-License-Identifier: GPL-3.0-or-later
"""mutter and KWin, headless. Neither lets a plain client move the pointer or take a picture
(mutter's remote desktop and screen cast need PipeWire and a portal; KWin's screenshot interface
only answers programs its desktop entries name), so the harness reads them over D-Bus: what
Corvel says, its tray item, and on KWin the windows, through a script KWin runs."""

import json
import os
import shutil
import tempfile

from . import tray
from .desktop import Desktop, Window
from .session import Failure, Unavailable

SIZE = "1280x800"


# What neither compositor alone offers a program of the harness.
NO_INPUT = ("no input a plain client may inject: mutter's remote desktop needs PipeWire and a "
            "portal")


class Mutter(Desktop):
    name = "mutter"
    wayland = True
    features = frozenset({"wayland"})
    lacks = {
        "windows": "mutter alone lists its windows to no other program (GNOME Shell's "
                   "Introspect is the shell's)",
        "tray": "no tray host: GNOME shows tray icons only with GNOME Shell's AppIndicator "
                "extension (the gnome desktop)",
        "sni": "no StatusNotifier host (GNOME Shell's AppIndicator extension is one: the gnome "
               "desktop)",
        "pointer": NO_INPUT,
        "keys": NO_INPUT,
        "pictures": "no screenshots without GNOME Shell (the gnome desktop) or a PipeWire "
                    "screen cast",
        "workspaces": "mutter alone lets no other program switch workspaces",
        "tiling": "mutter floats its windows (sway tiles)",
        "x11": "started with --no-x11",
    }

    def describe(self):
        return "mutter 43 (headless, Wayland only, no tray host)"

    def start(self):
        s = self.session
        s.start_bus()
        display = "wayland-mutter"
        self.compositor = s.spawn("mutter", ["mutter", "--headless", "--wayland", "--no-x11",
                                             "--virtual-monitor", SIZE,
                                             "--wayland-display", display])
        socket = os.path.join(s.runtime, display)

        def up():
            if not self.compositor.alive():
                raise Failure(f"mutter ended at start: {self.compositor.output()[-600:]}")
            return os.path.exists(socket) and tray.name_has_owner(s, "org.gnome.Mutter.DisplayConfig")
        s.wait_until(up, 20, "mutter's Wayland socket and D-Bus names")
        s.env["WAYLAND_DISPLAY"] = display
        s.env["XDG_SESSION_TYPE"] = "wayland"
        s.env["XDG_CURRENT_DESKTOP"] = "GNOME"

    def corvel_environment(self):
        return {"QT_QPA_PLATFORM": "wayland"}


# Lists every window KWin manages on its standard error, one JSON line each, tagged.
KWIN_WINDOWS_SCRIPT = """
var tag = "%TAG%";
var list = workspace.clientList();
for (var i = 0; i < list.length; ++i) {
    var c = list[i];
    var g = c.frameGeometry;
    print(tag + JSON.stringify({caption: c.caption, resourceClass: String(c.resourceClass),
        desktopFileName: String(c.desktopFileName), x: g.x, y: g.y, width: g.width,
        height: g.height, active: workspace.activeClient === c, minimized: c.minimized,
        desktop: c.desktop, normal: c.normalWindow, dialog: c.dialog}));
}
print(tag + "end");
"""


class KWin(Desktop):
    name = "kwin"
    wayland = True
    optional = True
    features = frozenset({"wayland", "windows"})
    lacks = {
        "tray": "no tray host: Plasma's StatusNotifier host is its shell (plasmashell), "
                "not KWin",
        "sni": "no StatusNotifier host (Plasma's shell is one)",
        "pointer": "the harness drives no pointer on KWin (its virtual pointer speaks wlroots' "
                   "protocol; KWin's own fake input is not spoken here)",
        "keys": "the harness types no keys on KWin (wtype speaks wlroots' virtual keyboard)",
        "pictures": "KWin's screenshot interface answers only programs its desktop entries "
                    "name",
        "workspaces": "no launcher's activation token to hand a second start (KWin grants "
                      "tokens for the input of the focused client, which the harness cannot "
                      "give), so nothing may come forward from another desktop",
        "tiling": "KWin floats its windows (sway tiles)",
        "x11": "started without Xwayland",
    }

    def describe(self):
        return "KWin 5.27 (virtual, Wayland, no tray host)"

    def start(self):
        s = self.session
        binary = shutil.which("kwin_wayland")
        if not binary:
            raise Unavailable("kwin_wayland is not installed")
        # Its file capability (CAP_SYS_NICE) is refused in containers and no capability is
        # needed headless: a plain copy runs where the installed one may not start.
        copy = os.path.join(s.root, "kwin_wayland")
        shutil.copyfile(binary, copy)
        os.chmod(copy, 0o755)
        s.start_bus()
        display = "wayland-kwin"
        width, height = SIZE.split("x")
        self.compositor = s.spawn("kwin", [copy, "--virtual", "--width", width, "--height",
                                           height, "--no-lockscreen", "--socket", display],
                                   env={"QT_LOGGING_RULES": "kwin_scripting.debug=true"})
        socket = os.path.join(s.runtime, display)

        def up():
            if not self.compositor.alive():
                raise Unavailable(f"kwin_wayland ended at start: "
                                  f"{self.compositor.output()[-600:]}")
            return os.path.exists(socket) and tray.name_has_owner(s, "org.kde.KWin")
        try:
            s.wait_until(up, 15, "KWin's Wayland socket and D-Bus name")
        except Failure as why:
            raise Unavailable(str(why)) from why
        s.env["WAYLAND_DISPLAY"] = display
        s.env["XDG_SESSION_TYPE"] = "wayland"
        s.env["XDG_CURRENT_DESKTOP"] = "KDE"
        s.env["KDE_SESSION_VERSION"] = "5"
        self.queries = 0
        self.script_numbers = set()

    def corvel_environment(self):
        return {"QT_QPA_PLATFORM": "wayland"}

    def run_script(self, source):
        """Runs a KWin script; returns what it printed (its tagged lines) once it said "end".
        Should KWin not run it, it is loaded again, up to three times."""
        for _ in range(3):
            lines = self._run_script_once(source)
            if lines is not None:
                return lines
        raise Failure("KWin ran none of three scripts")

    def _run_script_once(self, source):
        s = self.session
        self.queries += 1
        tag = f"corvel-harness-{self.queries}: "
        name = tag.strip(": ")
        path = os.path.join(s.root, f"script-{self.queries}.js")
        with open(path, "w") as file:
            file.write(source.replace("%TAG%", tag))
        os.chmod(path, 0o644)
        # KWin numbers a script by how many it holds: once one has gone (ours, or one of its
        # own), a new script may get the number of one still there, whose D-Bus object /number
        # it then cannot have, and "run" reaches the old one, which does not run again. Ours
        # stay loaded (each is done once it said "end"), and a script given a number already
        # seen is left where it is, holding that place, while the same script is loaded again.
        for _ in range(5):
            reply = s.run(["busctl", "--user", "--json=short", "call", "org.kde.KWin",
                           "/Scripting", "org.kde.kwin.Scripting", "loadScript", "ss", path,
                           f"{name}-{len(self.script_numbers)}"])
            number = json.loads(reply.stdout)["data"][0]
            if number >= 0 and number not in self.script_numbers:
                break
            self.script_numbers.add(number)
        self.script_numbers.add(number)
        s.run(["busctl", "--user", "call", "org.kde.KWin", f"/{number}",
               "org.kde.kwin.Script", "run"])
        try:
            # A list in a tuple: a script may well print nothing but its end. KWin reads the
            # script's file on a thread of its pool before it runs it: on a busy machine that
            # takes seconds.
            return s.wait_until(lambda: self._script_output(tag), 5, "KWin's script to end")[0]
        except Failure:
            return None

    def windows(self):
        found = []
        for entry in self.run_script(KWIN_WINDOWS_SCRIPT):
            if not (entry["normal"] or entry["dialog"]):
                continue
            found.append(Window(title=entry["caption"], app_id=entry["desktopFileName"] or
                                entry["resourceClass"], x=entry["x"], y=entry["y"],
                                width=entry["width"], height=entry["height"], floating=True,
                                focused=entry["active"], visible=not entry["minimized"],
                                workspace=str(entry["desktop"])))
        return found

    def close_window(self, window):
        self.run_script("""
var list = workspace.clientList();
for (var i = 0; i < list.length; ++i)
    if (list[i].caption === %s) list[i].closeWindow();
print("%%TAG%%end");
""" % json.dumps(window.title))

    def _script_output(self, tag):
        lines = [line.split(tag, 1)[1] for line in self.compositor.output().splitlines()
                 if tag in line]
        if "end" not in lines:
            return None
        return ([json.loads(line) for line in lines if line != "end"],)
