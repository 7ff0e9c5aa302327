# SPDX-License-Identifier: GPL-3.0-or-later
from harness import steps
from harness.desktop import SETTINGS_TITLE
from harness.scenario import scenario


@scenario(needs=("windows", "workspaces"))
def second_start(desktop):
    """A second start hands its activation token to the running Corvel, whose settings window
    comes forward from the other workspace (on X11 to the current desktop; on sway with
    focus_on_window_activation focus, and marked urgent with sway's default, urgent); without a
    token it only says Corvel is running."""
    corvel = desktop.start_corvel()
    window = steps.settings_window(desktop)
    home = window.workspace
    desktop.switch_workspace("2")
    desktop.session.wait_until(lambda: desktop.current_workspace() == "2", 3,
                               "the other workspace")
    desktop.expect(desktop.window(SETTINGS_TITLE) is None,
                   "the settings window still shows on the other workspace")

    if desktop.wayland:
        # Without a token nothing may claim the window comes forward.
        plain = desktop.start_corvel(fresh=False, env={"XDG_ACTIVATION_TOKEN": ""})
        desktop.expect(plain.exit_status(10) == 0, "the second start without a token failed")
        desktop.expect("comes forward" not in plain.output(),
                       "without an activation token the second start claims the window comes "
                       f"forward: {plain.output().strip()}")
        desktop.expect(desktop.current_workspace() == "2",
                       "the window came forward without an activation token")
        if hasattr(desktop, "set_activation"):
            # sway as it ships only marks a window that asks with a token: it stays where it
            # is, asking for attention.
            desktop.set_activation("urgent")
            try:
                marked = desktop.start_corvel(
                    fresh=False, env={"XDG_ACTIVATION_TOKEN": desktop.activation_token()})
                desktop.expect(marked.exit_status(10) == 0, "the second start failed")
                desktop.session.wait_until(
                    lambda: any(w.urgent for w in desktop.windows() if w.title == SETTINGS_TITLE),
                    3, "the settings window marked urgent (focus_on_window_activation urgent)")
                desktop.expect(desktop.current_workspace() == "2",
                               "sway switched workspace though it only marks the window")
            finally:
                desktop.set_activation("focus")
        token = desktop.activation_token()
        again = desktop.start_corvel(fresh=False, env={"XDG_ACTIVATION_TOKEN": token})
    else:
        # As a launcher starts a program: with a startup notification id.
        again = desktop.start_corvel(fresh=False,
                                     env={"DESKTOP_STARTUP_ID": "corvel-harness-second-start"})
    desktop.expect(again.exit_status(10) == 0, "the second start failed")

    def forward():
        w = desktop.window(SETTINGS_TITLE)
        return w and w.visible and w.focused and \
            desktop.current_workspace() in (w.workspace, home)
    desktop.session.wait_until(forward, 3, "the settings window forward and focused")
    desktop.picture("forward")
    desktop.expect(corvel.alive(), "the running Corvel ended")
