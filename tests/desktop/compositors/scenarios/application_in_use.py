# SPDX-License-Identifier: GPL-3.0-or-later
import json
import os
import subprocess

from harness.scenario import scenario
from harness.session import Failure

# The rules the scenario's Corvel runs with, and the replay that checks a wheel notch follows
# them: tests/desktop/apps/ (shared with the scripts that run GNOME Shell itself).
APPS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "apps")
RULES = os.path.join(APPS, "rules.settings.json")

SERVICE = ["gdbus", "call", "--session", "-d", "org.corvel.Corvel", "-o", "/org/corvel/Corvel",
           "-m", "org.freedesktop.DBus.Properties.Get", "org.corvel.Corvel1"]


def in_force(desktop):
    """What Corvel's session bus service says: (application id, full screen), or None."""
    values = []
    for name in ("ApplicationInForce", "ApplicationFullScreen"):
        answer = desktop.session.run(SERVICE + [name], check=False)
        if answer.returncode != 0:
            return None
        values.append(answer.stdout.strip())
    return tuple(values)


def expect_in_force(desktop, app, full_screen, what):
    wanted = (f"(<'{app}'>,)", f"(<{'true' if full_screen else 'false'}>,)")
    try:
        desktop.session.wait_until(lambda: in_force(desktop) == wanted, 10, what)
    except Failure as failure:
        raise Failure(f"{what}: Corvel says {in_force(desktop)}, not {wanted}") from failure


def rule_in_force(desktop):
    """Whose settings are in force and why Corvel pauses: (ProfileInForce, PauseReason)."""
    values = []
    for name in ("ProfileInForce", "PauseReason"):
        answer = desktop.session.run(SERVICE + [name], check=False)
        values.append(answer.stdout.strip() if answer.returncode == 0 else None)
    return tuple(values)


def expect_rule(desktop, profile, pause, what):
    wanted = (f"(<'{profile}'>,)", f"(<'{pause}'>,)")
    try:
        desktop.session.wait_until(lambda: rule_in_force(desktop) == wanted, 10, what)
    except Failure as failure:
        raise Failure(f"{what}: Corvel says {rule_in_force(desktop)}, not {wanted}") from failure


def test_window(desktop, app):
    """A window whose app id and WM_CLASS are `app`; it obeys lines on its stdin."""
    build = getattr(desktop.options, "build", None)
    program = os.path.join(os.path.abspath(build or ""), "tests/backends/session/corvel-test-window")
    if not build or not os.path.exists(program):
        raise Failure("this scenario needs --build (its test window is not installed)")
    # The harness lists Corvel's windows by their titles.
    title = f"Corvel test {app}"
    process = desktop.session.spawn_piped(app, [program, app, title],
                                          env=desktop.corvel_environment())
    window = desktop.window(title, timeout=10)
    return process, window


def use(desktop, window):
    """The window in use: focused, and the pointer over it where the harness has one."""
    if desktop.name == "kwin":
        desktop.run_script("""
var list = workspace.clientList();
for (var i = 0; i < list.length; ++i)
    if (list[i].caption === %s) workspace.activeClient = list[i];
print("%%TAG%%end");
""" % json.dumps(window.title))
        return
    desktop.focus_window(window)
    if desktop.has("pointer"):
        current = desktop.window(window.title) or window
        desktop.move(current.x + current.width // 2, current.y + current.height // 2)


@scenario(desktops=("x11-light", "sway", "kwin", "mutter", "gnome"))
def application_in_use(desktop):
    """Corvel follows the application the user works in and publishes it on its session bus
    service: on X11 the window under the pointer, on sway the activated one of the
    foreign-toplevel list, on KWin and GNOME Shell what our script and extension report; each
    window full screen and back.
    Where the desktop tells nothing (mutter alone), there is none, and Corvel says why.
    Corvel runs with rules for the two windows (alpha Off, beta its own settings, a pause in
    full screen): whose settings are in force follows them, and what it recorded of the
    desktop's reports, replayed with a wheel notch after each, follows them too."""
    recording = os.path.join(desktop.session.home, f"application-in-use-{desktop.name}.jsonl")
    corvel = desktop.start_corvel(args=["--record", recording], settings=open(RULES).read())
    desktop.session.wait_until(lambda: in_force(desktop) is not None, 10, "Corvel's service")
    if desktop.name == "mutter":
        corvel.wait_output("Corvel cannot tell which application is in use: This Wayland "
                           "compositor does not tell other programs which window is active")
        desktop.expect(in_force(desktop) == ("(<''>,)", "(<false>,)"),
                       f"Corvel says {in_force(desktop)} where nothing is known")
        corvel.check_healthy()
        return
    alpha, alpha_window = test_window(desktop, "alpha-app")
    beta, beta_window = test_window(desktop, "beta-app")
    try:
        use(desktop, alpha_window)
        expect_in_force(desktop, "alpha-app", False, "alpha in use")
        expect_rule(desktop, "shared", "off", "alpha is Off")
        use(desktop, beta_window)
        expect_in_force(desktop, "beta-app", False, "beta in use")
        expect_rule(desktop, "application:beta-app", "", "beta has its own settings")
        beta.popen.stdin.write("fullscreen\n")
        expect_in_force(desktop, "beta-app", True, "beta full screen")
        expect_rule(desktop, "application:beta-app", "full-screen", "beta full screen pauses")
        if desktop.has("pictures"):
            desktop.picture("full-screen")
        beta.popen.stdin.write("normal\n")
        expect_in_force(desktop, "beta-app", False, "beta back from full screen")
        status = desktop.session.run([desktop.prefix_bin("corvel"), "--status"]).stdout
        desktop.expect("Profile in force: application:beta-app" in status,
                       f"corvel --status says: {status}")
        use(desktop, alpha_window)
        expect_in_force(desktop, "alpha-app", False, "alpha again")
        if desktop.name.startswith("x11"):
            # On its way to the tray the pointer crosses the panel, which is no application:
            # the focused window stays in force.
            desktop.move(20, desktop.screen[1] - 10)
            desktop.session.run(["xdotool", "mousemove", "30", str(desktop.screen[1] - 12)])
            expect_in_force(desktop, "alpha-app", False, "over the panel")
    finally:
        for window in (alpha, beta):
            desktop.session.stop(window)
    corvel.check_healthy()
    corvel.quit()
    replay = subprocess.run(
        [os.path.join(APPS, "follow-rules"), desktop.prefix_bin("corvel-replay"), recording, RULES,
         "alpha-app=passed", "beta-app=reversed", "beta-app+full=passed"],
        capture_output=True, text=True)
    desktop.expect(replay.returncode == 0,
                   f"the replayed notches: {replay.stdout.strip()} {replay.stderr.strip()}")
