# SPDX-License-Identifier: GPL-3.0-or-later
"""A desktop session of the harness: an unprivileged user, a private runtime folder and session
bus, and every process started in it, each ended by its process id when the session ends."""

import grp
import os
import pwd
import re
import shutil
import signal
import subprocess
import tempfile
import time

USER = "corvel-harness"


class Failure(Exception):
    """A scenario's expectation that did not hold, or a desktop that did not come up."""


class Unavailable(Exception):
    """A desktop this machine cannot run, with the reason (only where that is allowed)."""


def harness_user():
    """The user the desktops run as: the caller when not root; as root (CI), an unprivileged
    system user of the harness's own, made on first use (compositors refuse root, and no desktop
    runs a user's programs as root)."""
    if os.geteuid() != 0:
        entry = pwd.getpwuid(os.geteuid())
        return entry.pw_uid, entry.pw_gid
    for attempt in range(2):
        try:
            entry = pwd.getpwnam(USER)
            return entry.pw_uid, entry.pw_gid
        except KeyError:
            # Another run may make it at the same moment; the second look finds theirs.
            subprocess.run(["useradd", "--system", "--user-group", "--no-create-home",
                            "--home-dir", "/nonexistent", "--shell", "/usr/sbin/nologin", USER],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    raise Failure(f"cannot create the user {USER} for the desktops")


class Process:
    def __init__(self, name, popen, log):
        self.name, self.popen, self.log = name, popen, log

    @property
    def pid(self):
        return self.popen.pid

    def alive(self):
        return self.popen.poll() is None

    def output(self):
        try:
            with open(self.log, errors="replace") as file:
                return file.read()
        except OSError:
            return ""


def end_process(pid, popen=None, grace=3.0):
    """SIGTERM, then SIGKILL after `grace` seconds: by process id, never by name."""
    try:
        os.kill(pid, signal.SIGTERM)
    except ProcessLookupError:
        return
    deadline = time.monotonic() + grace
    while time.monotonic() < deadline:
        if popen is not None:
            if popen.poll() is not None:
                return
        elif not os.path.exists(f"/proc/{pid}") or _zombie(pid):
            return
        time.sleep(0.02)
    try:
        os.kill(pid, signal.SIGKILL)
        if popen is not None:
            popen.wait(timeout=2)
    except (ProcessLookupError, subprocess.TimeoutExpired):
        pass


def _zombie(pid):
    try:
        with open(f"/proc/{pid}/stat") as file:
            return file.read().rsplit(")", 1)[1].split()[0] == "Z"
    except OSError:
        return True


class Session:
    """Everything one desktop runs: its folder (runtime folder, home, logs, pictures), its
    session bus, its environment and its processes."""

    def __init__(self, name, base_environment=None):
        self.name = name
        self.uid, self.gid = harness_user()
        # A folder of its own per run and desktop: runs side by side never meet.
        self.root = tempfile.mkdtemp(prefix=f"corvel-desktop-{name}-")
        os.chmod(self.root, 0o755)
        self.runtime = self._folder("runtime", 0o700)
        self.home = self._folder("home", 0o700)
        self.logs = self._folder("logs", 0o755)
        self.pictures = self._folder("pictures", 0o755)
        self.processes = []
        self.env = {
            "PATH": "/usr/local/bin:/usr/bin:/bin",
            "HOME": self.home,
            "USER": pwd.getpwuid(self.uid).pw_name,
            "LOGNAME": pwd.getpwuid(self.uid).pw_name,
            "XDG_RUNTIME_DIR": self.runtime,
            "XDG_CONFIG_HOME": os.path.join(self.home, ".config"),
            "XDG_DATA_HOME": os.path.join(self.home, ".local/share"),
            "XDG_CACHE_HOME": os.path.join(self.home, ".cache"),
            "XDG_STATE_HOME": os.path.join(self.home, ".local/state"),
            "LANG": "C.UTF-8",
            # Every process of the session carries this mark, so whatever one of them starts
            # (Xwayland, a bus-activated service) is found and ended with the session.
            "CORVEL_HARNESS_SESSION": self.root,
        }
        self.env.update(base_environment or {})
        self.bus = None

    def _folder(self, name, mode):
        path = os.path.join(self.root, name)
        os.mkdir(path, mode)
        os.chown(path, self.uid, self.gid)
        os.chmod(path, mode)
        return path

    def file(self, relative, text, mode=0o644):
        """Writes a file the session's user can read (configurations)."""
        path = os.path.join(self.root, relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as file:
            file.write(text)
        os.chmod(path, mode)
        return path

    def spawn(self, name, argv, env=None, stdin=None):
        environment = dict(self.env, **(env or {}))
        log = os.path.join(self.logs, f"{name}.log")
        out = open(log, "ab")
        try:
            # Its own process group, so a terminal's Ctrl+C reaches the harness alone, which
            # then ends each process itself.
            popen = subprocess.Popen(argv, env=environment, stdout=out, stderr=subprocess.STDOUT,
                                     stdin=stdin if stdin is not None else subprocess.DEVNULL,
                                     cwd=self.home, user=self.uid, group=self.gid,
                                     extra_groups=[], start_new_session=True)
        except OSError as error:
            raise Failure(f"{name}: cannot start {argv[0]}: {error}") from error
        finally:
            out.close()
        process = Process(name, popen, log)
        self.processes.append(process)
        return process

    def spawn_piped(self, name, argv, env=None):
        """A helper the harness talks to through its stdin and stdout (lines of text)."""
        environment = dict(self.env, **(env or {}))
        log = os.path.join(self.logs, f"{name}.log")
        with open(log, "ab") as errors:
            popen = subprocess.Popen(argv, env=environment, stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, stderr=errors, text=True, bufsize=1,
                                     cwd=self.home, user=self.uid, group=self.gid,
                                     extra_groups=[], start_new_session=True)
        process = Process(name, popen, log)
        self.processes.append(process)
        return process

    def run(self, argv, timeout=10, check=True, env=None, input=None):
        """Runs a short command as the session's user and returns what it printed."""
        environment = dict(self.env, **(env or {}))
        try:
            result = subprocess.run(argv, env=environment, capture_output=True, text=True,
                                    timeout=timeout, user=self.uid, group=self.gid,
                                    extra_groups=[], cwd=self.home, input=input,
                                    start_new_session=True)
        except subprocess.TimeoutExpired as error:
            raise Failure(f"{' '.join(argv)}: no answer within {timeout} s") from error
        if check and result.returncode != 0:
            raise Failure(f"{' '.join(argv)} failed ({result.returncode}): "
                          f"{(result.stderr or result.stdout).strip()[:400]}")
        return result

    def start_bus(self):
        """The session bus, as a login session has one at $XDG_RUNTIME_DIR/bus. It activates
        nothing: what the desktop needs is started by the harness."""
        address = self._bus("session", "bus")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address

    def start_system_bus(self):
        """A system bus of the session's own, empty (GNOME Shell will not start without one;
        the services it asks there are missing, as in a container)."""
        self.env["DBUS_SYSTEM_BUS_ADDRESS"] = self._bus("system", "system_bus")

    def _bus(self, kind, socket):
        address = f"unix:path={self.runtime}/{socket}"
        services = self._folder(f"{kind}-bus-services", 0o755)
        config = self.file(f"{kind}-bus.conf", f"""<!DOCTYPE busconfig PUBLIC
 "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>{kind}</type>
  <listen>{address}</listen>
  <auth>EXTERNAL</auth>
  <servicedir>{services}</servicedir>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
""")
        process = self.spawn(f"dbus-{kind}", ["dbus-daemon", "--config-file", config,
                                              "--nofork", "--nopidfile"])
        if kind == "session":
            self.bus = process
        self.wait_until(lambda: os.path.exists(f"{self.runtime}/{socket}"), 5,
                        f"the {kind} bus")
        return address

    def own(self, path):
        """Hands a folder the harness wrote (and all in it) to the session's user."""
        for folder, folders, files in os.walk(path):
            for name in [folder] + [os.path.join(folder, f) for f in folders + files]:
                os.chown(name, self.uid, self.gid)

    def wait_until(self, predicate, timeout, what, interval=0.05):
        """Polls `predicate` until it returns something true; fails with `what` after
        `timeout` seconds. Every wait of the harness is bounded."""
        deadline = time.monotonic() + timeout
        last_error = None
        while True:
            try:
                value = predicate()
                if value:
                    return value
            except Failure as error:
                last_error = error
            if time.monotonic() >= deadline:
                reason = f" ({last_error})" if last_error else ""
                raise Failure(f"no {what} within {timeout:g} s{reason}")
            time.sleep(interval)

    def stop(self, process, grace=3.0):
        end_process(process.pid, process.popen, grace)

    def end(self):
        """Ends every process of the session, the last started first, then any process still
        carrying the session's mark (started by one of them); returns what was found astray."""
        for process in reversed(self.processes):
            self.stop(process, grace=2.0)
        astray = []
        for pid in marked_processes(self.root):
            astray.append(pid)
            end_process(pid, grace=1.0)
        return astray

    def remove(self):
        shutil.rmtree(self.root, ignore_errors=True)


def marked_processes(mark):
    """Process ids whose environment carries the session's mark."""
    found = []
    needle = f"CORVEL_HARNESS_SESSION={mark}".encode()
    for entry in os.listdir("/proc"):
        if not entry.isdigit() or int(entry) == os.getpid():
            continue
        try:
            with open(f"/proc/{entry}/environ", "rb") as file:
                if needle in file.read().split(b"\0"):
                    if not _zombie(int(entry)):
                        found.append(int(entry))
        except OSError:
            continue
    return found


def group_name(gid):
    try:
        return grp.getgrgid(gid).gr_name
    except KeyError:
        return str(gid)


def first_match(pattern, text):
    match = re.search(pattern, text, re.MULTILINE)
    return match.group(0) if match else None
