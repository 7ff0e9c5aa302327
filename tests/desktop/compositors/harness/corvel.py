# SPDX-License-Identifier: GPL-3.0-or-later
"""Corvel as a user runs it: the installed program, started in a desktop session."""

import os
import re
import time

from .session import Failure

# The sanitizers of the test build stay on; leak reports of the libraries the desktop loads
# (fontconfig, Mesa, the Wayland client) say nothing about Corvel and are left out.
SANITIZERS = {
    "ASAN_OPTIONS": "detect_leaks=0:abort_on_error=1",
    "UBSAN_OPTIONS": "print_stacktrace=1:halt_on_error=1",
}
TROUBLE = re.compile(r"AddressSanitizer|runtime error:|QML .*(Warning|Error)|qrc:/.*: ?\w+|"
                     r"Segmentation fault|terminate called", re.MULTILINE)


class Corvel:
    """One process of the program, its output kept in the session's logs."""

    def __init__(self, desktop, name, env, args=()):
        self.desktop, self.name = desktop, name
        self.process = desktop.session.spawn(name, [desktop.prefix_bin("corvel"), *args],
                                             env=dict(SANITIZERS, **env))

    @property
    def pid(self):
        return self.process.pid

    def alive(self):
        return self.process.alive()

    def output(self):
        return self.process.output()

    def wait_output(self, pattern, timeout=10):
        regex = re.compile(pattern, re.MULTILINE)
        return self.desktop.session.wait_until(lambda: regex.search(self.output()), timeout,
                                               f"line /{pattern}/ from {self.name}")

    def exit_status(self, timeout=10):
        """Waits for the process to end by itself and returns its status."""
        deadline = time.monotonic() + timeout
        while self.alive():
            if time.monotonic() > deadline:
                raise Failure(f"{self.name} still runs after {timeout} s")
            time.sleep(0.05)
        return self.process.popen.returncode

    def check_healthy(self):
        """Fails when the program crashed, a sanitizer spoke or the interface warned."""
        trouble = TROUBLE.search(self.output())
        if trouble:
            line = self.output()[trouble.start():].splitlines()[0]
            raise Failure(f"{self.name} reported: {line}")
        if not self.alive() and self.process.popen.returncode not in (0, None):
            raise Failure(f"{self.name} ended with status {self.process.popen.returncode}")

    def quit(self):
        self.desktop.session.stop(self.process, grace=5.0)


def settings_folders(root):
    """A user's own folders for one scenario's Corvel (settings, data, state)."""
    return {
        "XDG_CONFIG_HOME": os.path.join(root, "config"),
        "XDG_DATA_HOME": os.path.join(root, "data"),
        "XDG_STATE_HOME": os.path.join(root, "state"),
    }
