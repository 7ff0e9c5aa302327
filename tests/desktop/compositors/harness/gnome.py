# SPDX-License-Identifier: GPL-3.0-or-later
"""GNOME Shell 43 itself, headless, with the AppIndicator extension as its StatusNotifier host:
the desktop most Debian users run. The shell runs in unsafe mode (as for tests), which lets the
harness drive it with the shell's own facilities: org.gnome.Shell.Eval lists and closes windows,
switches workspaces, finds the tray icon on the top bar and feeds a Clutter virtual pointer and
keyboard of the seat; org.gnome.Shell.Screenshot takes the pictures."""

import json
import os

from . import tray
from .desktop import QUICK_CONTROLS_TITLES, Desktop, Window
from .session import Failure

SIZE = (1280, 800)
DISPLAY = "wayland-gnome"
APPINDICATOR = "ubuntu-appindicators@ubuntu.com"
APPINDICATOR_FOLDER = "/usr/share/gnome-shell/extensions/" + APPINDICATOR
# Corvel's own extension for GNOME Shell 43 (which application is in use), installed with it.
CORVEL_EXTENSION = "corvel-legacy@corvel.org"

# The session's settings, through GSettings' key file backend (no dconf service on a bus that
# activates nothing): the tray host on, workspaces fixed (GNOME makes them as windows need
# them, and the scenarios switch to a second, empty one), no animations to wait out.
SETTINGS = """[org/gnome/shell]
enabled-extensions=['{appindicator}', '{corvel}']
welcome-dialog-last-shown-version='999'

[org/gnome/mutter]
dynamic-workspaces=false

[org/gnome/desktop/wm/preferences]
num-workspaces=2

[org/gnome/desktop/interface]
enable-animations=false
"""

# Set up once in the shell: a virtual pointer and keyboard of the seat, as a mouse and a
# keyboard would be, and what the harness's calls share.
SETUP = """
(() => {
    const { Clutter, GLib } = imports.gi;
    if (global.__corvelHarness)
        return 'ready';
    const seat = Clutter.get_default_backend().get_default_seat();
    const h = {
        pointer: seat.create_virtual_device(Clutter.InputDeviceType.POINTER_DEVICE),
        keyboard: seat.create_virtual_device(Clutter.InputDeviceType.KEYBOARD_DEVICE),
        now: () => GLib.get_monotonic_time(),
        pending: 0,
    };
    h.button = (number, down) => h.pointer.notify_button(h.now(), number,
        down ? Clutter.ButtonState.PRESSED : Clutter.ButtonState.RELEASED);
    h.key = (name, down) => {
        const keyval = Clutter['KEY_' + name];
        if (keyval === undefined)
            throw new Error('no key ' + name);
        h.keyboard.notify_keyval(h.now(), keyval,
            down ? Clutter.KeyState.PRESSED : Clutter.KeyState.RELEASED);
    };
    // Wheel input one display frame apart, as a wheel's notches and glides come: a notch is
    // 'up' or 'down', a number a continuous frame.
    h.frames = (deltas, interval) => {
        h.pending += deltas.length;
        let i = 0;
        GLib.timeout_add(GLib.PRIORITY_HIGH, interval, () => {
            const delta = deltas[i];
            if (typeof delta === 'string') {
                h.pointer.notify_discrete_scroll(h.now(), delta === 'down'
                    ? Clutter.ScrollDirection.DOWN : Clutter.ScrollDirection.UP,
                Clutter.ScrollSource.WHEEL);
            } else {
                h.pointer.notify_scroll_continuous(h.now(), 0, delta,
                    Clutter.ScrollSource.WHEEL, Clutter.ScrollFinishFlags.NONE);
            }
            h.pending--;
            return ++i < deltas.length ? GLib.SOURCE_CONTINUE : GLib.SOURCE_REMOVE;
        });
    };
    // A window is shown once its first frame is drawn (it is listed from when it is made).
    global.display.connect('window-created', (display, window) => {
        const actor = window.get_compositor_private();
        if (actor)
            actor.connect('first-frame', () => { actor.__corvelDrawn = true; });
    });
    global.__corvelHarness = h;
    // No banners over what the scenarios look at ("Screen Lock disabled" without GDM).
    imports.ui.main.messageTray.bannerBlocked = true;
    return 'ready';
})()
"""

WINDOWS = """
(() => {
    const active = global.workspace_manager.get_active_workspace_index();
    return global.get_window_actors().filter(a => a.get_meta_window())
        .map(a => [a, a.get_meta_window()])
        .filter(([, w]) => !w.is_override_redirect() && !w.is_skip_taskbar())
        .map(([a, w]) => {
            // An X11 client's content, inside the frame mutter draws for it.
            const x11 = w.get_client_type() === imports.gi.Meta.WindowClientType.X11;
            const f = x11 ? w.frame_rect_to_client_rect(w.get_frame_rect())
                : w.get_frame_rect();
            const b = w.get_buffer_rect();
            const ws = w.get_workspace();
            return { id: w.get_id(), title: w.get_title() || '', app: w.get_wm_class() || '',
                x: f.x, y: f.y, width: f.width, height: f.height,
                bx: b.x, by: b.y, bwidth: b.width, bheight: b.height,
                focused: w.has_focus(), minimized: w.minimized,
                // Shown: its first frame drawn, on the workspace in view.
                shown: a.visible && !w.is_hidden() && a.__corvelDrawn === true,
                workspace: w.is_on_all_workspaces() ? active : (ws ? ws.index() : -1),
                urgent: w.urgent || w.demands_attention, type: w.get_window_type(), x11 };
        });
})()
"""

# Corvel's icon on the top bar: the AppIndicator extension's button for its item.
TRAY_ICON = """
(() => {
    const button = Object.entries(imports.ui.main.panel.statusArea)
        .filter(([key, b]) => key.startsWith('appindicator-') && b && b._indicator)
        .map(([, b]) => b)
        .find(b => /corvel/i.test(`${b._indicator.id} ${b._indicator.uniqueId}`));
    if (!button || !button.mapped)
        return null;
    const icon = button._icon || button;
    if (!icon.mapped || !(icon.gicon || icon.get_children().length || icon.content))
        return null;
    const [x, y] = icon.get_transformed_position();
    const [width, height] = icon.get_transformed_size();
    return width > 0 && height > 0 ? [x, y, width, height].map(Math.round) : null;
})()
"""

# Qt draws the frame of its windows itself on GNOME (mutter leaves Wayland windows undecorated):
# a title bar and a thin border inside the geometry mutter reports. The harness's windows are Qt's;
# the quick controls are frameless. Left, top, right, bottom.
QT_FRAME = (3, 30, 3, 3)
FRAMELESS = set(QUICK_CONTROLS_TITLES.values())

KEYS = {"ctrl": "Control_L", "control": "Control_L", "alt": "Alt_L", "shift": "Shift_L",
        "super": "Super_L", "logo": "Super_L"}
BUTTONS = {"left": 1, "middle": 2, "right": 3}
# A virtual device's continuous scroll is in the units of a touchpad's motion, 10 to a notch
# (as mutter hands a wheel notch on).
UNITS_PER_NOTCH = 10.0


class Gnome(Desktop):
    name = "gnome"
    tray = "sni"
    wayland = True
    menu_below_bar = True
    features = frozenset({"windows", "tray", "sni", "wayland", "workspaces", "pointer", "keys",
                          "pictures"})
    # For the X11 client path: mutter's units of a notch (10) are the ones Xwayland divides by.
    xwayland_fraction = 1.0
    lacks = {
        "xembed": "GNOME Shell's tray is the AppIndicator extension, a StatusNotifier host "
                  "(tint2 on X11 is the XEmbed tray)",
        "tiling": "GNOME Shell floats its windows (sway tiles)",
        "xwayland": "the shell's Xwayland runs, but what an X client of it is handed for a "
                    "fraction of a notch is not yet understood (two quarter notches come as a "
                    "whole one, sixty 1/120 as none; on sway's Xwayland they come in "
                    "proportion): the X11 client path is tried on sway",
        "x11": "native Wayland",
    }

    def __init__(self, options):
        super().__init__(options)
        self.shell = None
        self.tray_on = False

    def describe(self):
        return "GNOME Shell 43 (headless, Wayland, unsafe mode) with the AppIndicator extension"

    # --- the desktop's life ---------------------------------------------------------------------
    def start(self):
        s = self.session
        if not os.path.isdir(APPINDICATOR_FOLDER):
            raise Failure(f"the tray host is not installed ({APPINDICATOR_FOLDER}: install "
                          "gnome-shell-extension-appindicator, scripts/setup does)")
        s.start_bus()
        s.start_system_bus()
        s.env["GSETTINGS_BACKEND"] = "keyfile"
        s.file("home/.config/glib-2.0/settings/keyfile",
               SETTINGS.format(appindicator=APPINDICATOR, corvel=CORVEL_EXTENSION))
        s.own(os.path.join(s.home, ".config"))
        self.shell = s.spawn("gnome-shell", [
            "gnome-shell", "--headless", "--wayland", "--unsafe-mode",
            "--virtual-monitor", "%dx%d" % SIZE, "--wayland-display", DISPLAY])

        def up():
            if not self.shell.alive():
                raise Failure(f"gnome-shell ended at start: {self.shell.output()[-600:]}")
            return self._eval_raw("imports.ui.main.layoutManager._startingUp ? null : true")
        s.wait_until(up, 30, "GNOME Shell started (org.gnome.Shell.Eval)")
        s.env["WAYLAND_DISPLAY"] = DISPLAY
        # The display of its Xwayland, as mutter hands it to what it starts.
        self.x_display = self.eval("imports.gi.GLib.getenv('DISPLAY')")
        self.x_authority = self.eval("imports.gi.GLib.getenv('XAUTHORITY')") or ""
        if not self.x_display:
            raise Failure("GNOME Shell names no X display for its Xwayland")
        s.env["XDG_SESSION_TYPE"] = "wayland"
        s.env["XDG_CURRENT_DESKTOP"] = "GNOME"
        # It starts in the overview, as after a login.
        self.eval("imports.ui.main.overview.hide(), true")
        s.wait_until(lambda: not self.eval("imports.ui.main.overview.visible"), 5,
                     "the overview hidden")
        if self.eval(SETUP) != "ready":
            raise Failure("the virtual pointer and keyboard could not be made")
        self.eval("imports.ui.main.messageTray._notificationQueue.slice()"
                  ".forEach(n => n.destroy()), true")
        self._wait_tray_host()

    def _wait_tray_host(self):
        s = self.session
        s.wait_until(lambda: self.eval(
            f"imports.ui.main.extensionManager.lookup('{APPINDICATOR}')?.state === 1"), 10,
            "the AppIndicator extension enabled")
        s.wait_until(lambda: tray.host_registered(s), 10,
                     "the AppIndicator extension's StatusNotifierWatcher")
        self.tray_on = True

    def reset(self):
        self.eval("imports.ui.main.panel.menuManager.activeMenu?.close(), true")
        if self.current_workspace() != "1":
            self.switch_workspace("1")
        if not self.tray_on:
            self.start_tray()

    def corvel_environment(self):
        return {"QT_QPA_PLATFORM": "wayland"}

    def xwayland_environment(self):
        """What runs Corvel as an X11 client of the shell's Xwayland (started when one comes)."""
        return {"QT_QPA_PLATFORM": "xcb", "DISPLAY": self.x_display, "WAYLAND_DISPLAY": "",
                "XAUTHORITY": self.x_authority}

    # --- the shell's JavaScript -----------------------------------------------------------------
    def _eval_raw(self, code, check=False):
        """Runs JavaScript in the shell and returns its value (through JSON); None where the
        shell does not answer and `check` is false."""
        result = self.session.run(["busctl", "--user", "--json=short", "--", "call",
                                   "org.gnome.Shell", "/org/gnome/Shell", "org.gnome.Shell",
                                   "Eval", "s", code], timeout=10, check=check)
        if result.returncode != 0:
            return None
        ok, value = json.loads(result.stdout)["data"]
        if not ok:
            raise Failure(f"GNOME Shell's Eval failed: {value} (of {code.strip()[:200]})")
        return json.loads(value) if value else None

    def eval(self, code):
        return self._eval_raw(code, check=True)

    # --- the tray -------------------------------------------------------------------------------
    def start_tray(self):
        self.eval(f"imports.ui.main.extensionManager.enableExtension('{APPINDICATOR}')")
        self._wait_tray_host()

    def stop_tray(self):
        self.eval(f"imports.ui.main.extensionManager.disableExtension('{APPINDICATOR}')")
        self.session.wait_until(lambda: not tray.watcher_present(self.session), 5,
                                "the StatusNotifierWatcher gone with the extension")
        self.tray_on = False

    def tray_icon_rect(self):
        rect = self.eval(TRAY_ICON)
        return tuple(rect) if rect else None

    def bar_rect(self):
        return tuple(self.eval("(() => { const p = imports.ui.main.panel; "
                               "const [x, y] = p.get_transformed_position(); "
                               "return [x, y, p.width, p.height].map(Math.round); })()"))

    def activate_icon(self, x, y):
        """What activates a tray item on GNOME: the AppIndicator extension opens the item's
        menu on a click and activates the item on a double click."""
        self.eval(f"""(() => {{ const h = global.__corvelHarness;
            h.pointer.notify_absolute_motion(h.now(), {x}, {y});
            h.button(1, true); h.button(1, false); h.button(1, true); h.button(1, false);
            return true; }})()""")

    # --- windows --------------------------------------------------------------------------------
    def windows(self):
        active = self.eval("global.workspace_manager.get_active_workspace_index()")
        found = []
        for w in self.eval(WINDOWS):
            # What the scenarios place their clicks by is the window's content.
            frameless = w["x11"] or w["title"] in FRAMELESS
            left, top, right, bottom = (0, 0, 0, 0) if frameless else QT_FRAME
            found.append(Window(
                title=w["title"], app_id=w["app"], x=w["x"] + left, y=w["y"] + top,
                width=w["width"] - left - right, height=w["height"] - top - bottom,
                floating=True, focused=w["focused"],
                visible=w["shown"] and not w["minimized"] and w["workspace"] == active,
                workspace=str(w["workspace"] + 1), id=str(w["id"]), urgent=bool(w["urgent"])))
        return found

    def _window_call(self, window, call):
        done = self.eval(f"""(() => {{
            const w = global.get_window_actors().map(a => a.get_meta_window())
                .find(w => String(w.get_id()) === '{window.id}');
            if (!w) return false;
            {call};
            return true; }})()""")
        if not done:
            raise Failure(f"the window '{window.title}' is gone")

    def close_window(self, window):
        self._window_call(window, "w.delete(global.display.get_current_time_roundtrip())")

    def focus_window(self, window):
        # Until it keeps the focus: a window that maps just after takes it (mutter focuses new
        # windows).
        def kept():
            self._window_call(window, "w.activate(global.display.get_current_time_roundtrip())")
            self.wait(0.15)
            now = next((w for w in self.windows() if w.id == window.id), None)
            return now is not None and now.focused
        self.session.wait_until(kept, 3, f"the focus on '{window.title}'")

    def switch_workspace(self, name):
        self.eval(f"global.workspace_manager.get_workspace_by_index({int(name) - 1})"
                  ".activate(global.display.get_current_time_roundtrip()), true")

    def current_workspace(self):
        return str(self.eval("global.workspace_manager.get_active_workspace_index()") + 1)

    def activation_token(self):
        """A token as the shell hands a program it launches (XDG_ACTIVATION_TOKEN): a startup
        sequence of its launch context, which mutter honours once."""
        return self.eval("""(() => {
            const { Gio } = imports.gi;
            const context = global.create_app_launch_context(global.display.get_current_time_roundtrip(), -1);
            const info = Gio.AppInfo.create_from_commandline('corvel', 'corvel',
                Gio.AppInfoCreateFlags.SUPPORTS_STARTUP_NOTIFICATION);
            return context.get_startup_notify_id(info, []);
        })()""")

    # --- input ----------------------------------------------------------------------------------
    def move(self, x, y):
        self.eval(f"(() => {{ const h = global.__corvelHarness; "
                  f"h.pointer.notify_absolute_motion(h.now(), {x}, {y}); return true; }})()")

    def click(self, x, y, button="left"):
        self.move(x, y)
        self.wait(0.03)
        number = BUTTONS[button]
        self.eval(f"(() => {{ const h = global.__corvelHarness; h.button({number}, true); "
                  f"h.button({number}, false); return true; }})()")

    def key(self, name):
        parts = name.split("+")
        keys = [KEYS.get(p.lower(), p) for p in parts[:-1]] + [parts[-1]]
        presses = "".join(f"h.key({json.dumps(k)}, true); " for k in keys)
        releases = "".join(f"h.key({json.dumps(k)}, false); " for k in reversed(keys))
        self.eval(f"(() => {{ const h = global.__corvelHarness; {presses}{releases}"
                  "return true; })()")

    def wheel(self, notches_or_frames, frame_ms=16):
        if isinstance(notches_or_frames, int):
            units = [("down" if notches_or_frames > 0 else "up")] * abs(notches_or_frames)
        else:
            units = [f * UNITS_PER_NOTCH for f in notches_or_frames]
        self.eval(f"global.__corvelHarness.frames({json.dumps(units)}, {frame_ms}), true")
        self.session.wait_until(lambda: self.eval("global.__corvelHarness.pending") == 0,
                                5 + len(units) * frame_ms / 1000, "the wheel's input delivered")

    # --- pictures -------------------------------------------------------------------------------
    def grab(self, path):
        # The shell writes the file as the session's user: into the session's pictures.
        result = self.session.run(["busctl", "--user", "--json=short", "--", "call",
                                   "org.gnome.Shell.Screenshot", "/org/gnome/Shell/Screenshot",
                                   "org.gnome.Shell.Screenshot", "Screenshot", "bbs", "false",
                                   "false", path], timeout=15)
        ok, written = json.loads(result.stdout)["data"]
        if not ok or written != path:
            raise Failure(f"GNOME Shell took no picture ({written})")
