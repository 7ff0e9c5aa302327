from harness import steps
from harness.desktop import SETTINGS_TITLE
from harness.scenario import scenario


@scenario(needs=("windows", "workspaces"))
def second_start(desktop):
    """A second start hands its activation token to the running Corvel, whose settings window
    comes forward from the other workspace; without a token it only says Corvel is running."""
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
