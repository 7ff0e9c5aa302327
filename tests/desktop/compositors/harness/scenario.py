# SPDX-License-Identifier: GPL-3.0-or-later
"""The scenarios' registry. A scenario is a function of one desktop, in a file of its own under
scenarios/, registered with @scenario:

    from harness.scenario import scenario, expect

    @scenario(desktops=("x11-light", "sway"), needs=("tray",))
    def item_registered(desktop):
        corvel = desktop.start_corvel()
        ...
        desktop.picture("registered")

It runs once on each desktop it names (every desktop when `desktops` is None) that has what
`needs` asks: "tray" (a tray that shows icons), "sni" (a StatusNotifier host), "xembed",
"wayland" (native Wayland windows), "x11", "workspaces", "pointer" (the harness can move and
click), "keys", "pictures". The harness starts the desktop once for all of its scenarios and,
after each, ends every Corvel the scenario started and checks none of them crashed or warned.
A scenario fails by raising Failure (desktop.expect, or harness.session.Failure) or any error."""

import dataclasses

SCENARIOS = []


@dataclasses.dataclass
class Scenario:
    name: str
    function: object
    desktops: tuple
    needs: tuple
    doc: str

    def applies_to(self, desktop):
        return self.not_here(desktop) is None

    def not_here(self, desktop):
        """Why the scenario does not run on `desktop` (None when it does), for the report."""
        if self.desktops is not None and desktop.name not in self.desktops:
            return f"written for {', '.join(self.desktops)}"
        if desktop.only is not None and self.name not in desktop.only:
            return desktop.only_reason
        missing = [need for need in self.needs if not desktop.has(need)]
        if not missing:
            return None
        return "; ".join(f"needs {need} ({desktop.lacks.get(need, 'not offered here')})"
                         for need in missing)


def scenario(desktops=None, needs=(), name=None):
    def register(function):
        SCENARIOS.append(Scenario(name or function.__name__.replace("_", "-"), function,
                                  tuple(desktops) if desktops is not None else None,
                                  tuple(needs), (function.__doc__ or "").strip()))
        return function
    return register
