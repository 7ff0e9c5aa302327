# SPDX-License-Identifier: GPL-3.0-or-later
from harness import picture, steps
from harness.scenario import scenario

LEAST = 3.0  # against the bar, as for any graphical object that must be seen


@scenario(needs=("tray", "pointer", "pictures"))
def icon_contrast(desktop):
    """The tray icon stands out from the bar (contrast at least 3:1), active and paused."""
    desktop.start_corvel()
    window = steps.settings_window(desktop)
    # A desktop that can restyle its bar tries the icon on each (the same pixels must show on
    # a dark and on a light bar, as the program cannot see the bar there).
    styles = getattr(desktop, "bar_styles", (None,))
    for state, style in [(state, style) for state in ("active", "paused") for style in styles]:
        if state == "paused" and style == styles[0]:
            steps.toggle_service(desktop, window)
            desktop.wait(0.5)  # the icon is redrawn on a later turn
        if style and style != desktop.bar_style:
            desktop.stop_tray()
            desktop.start_tray(style)
        icon = steps.wait_tray_icon(desktop)
        name = f"icon-{state}" + (f"-{style}-bar" if style else "")
        shot = desktop.picture(name)
        x, y, w, h = icon
        bar = desktop.bar_rect()
        # The icon with a margin of the bar around it, so the bar's colour is the commonest.
        box = (max(bar[0], x - 6), max(bar[1], y - 4), w + 12, min(h + 8, bar[3]))
        ratio, colour, background = picture.icon_contrast(picture.Image(shot, box))
        print(f"  {desktop.name}: icon {state}{' on the ' + style + ' bar' if style else ''}: "
              f"{ratio:.2f}:1 "
              f"(#{bytes(colour).hex()} on #{bytes(background).hex()})")
        desktop.expect(ratio >= LEAST, f"the {state} icon measures {ratio:.2f}:1 against the "
                       f"{style + ' ' if style else ''}bar (#{bytes(colour).hex()} on #{bytes(background).hex()}), "
                       f"less than {LEAST}:1")
