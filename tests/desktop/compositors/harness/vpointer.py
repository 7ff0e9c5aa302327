#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A pointer for a wlroots compositor whose seat has none: a small client of the
zwlr_virtual_pointer_v1 protocol, speaking the Wayland wire format itself (the requests it needs
are a handful of integers, so it needs no library and no generated code).

    vpointer.py 'move 640 12' 'click left' 'wait 200' 'wheel 0.25' 'wheel 1 discrete 1'

Commands, run in order:
  move X Y            absolute position in the layout's pixels (the screen is 1280x800 unless
                      --extent says otherwise)
  click|down|up B     a button: left, right, middle or an evdev code
  wheel V [discrete D] one wheel frame: V in the compositor's wheel units (15 a notch on
                      wlroots), with the notch count D when given (0 leaves it out)
  wait MS             a pause
  token               an xdg-activation token (printed after "ok ")
  extent W H          the layout's size from now on (the output was resized)
Exits 0 once the compositor has taken every request (a round trip), 1 with the reason otherwise.
With --serve the pointer stays (one device for the whole session, as a real mouse) and the
commands come from stdin.
"""

import argparse
import os
import socket
import struct
import sys
import time

BUTTONS = {"left": 0x110, "right": 0x111, "middle": 0x112}
WL_POINTER_AXIS_VERTICAL = 0
WL_POINTER_AXIS_SOURCE_WHEEL = 0


class WaylandError(Exception):
    pass


class Connection:
    def __init__(self, path):
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.connect(path)
        self.next_id = 2  # 1 is wl_display
        self.buffer = b""
        self.globals = {}  # interface -> (name, version)
        self.events = []  # (object id, opcode, payload) of the objects the caller made

    def new_id(self):
        object_id = self.next_id
        self.next_id += 1
        return object_id

    def send(self, object_id, opcode, payload=b""):
        size = 8 + len(payload)
        self.sock.sendall(struct.pack("<II", object_id, (size << 16) | opcode) + payload)

    @staticmethod
    def string(text):
        data = text.encode() + b"\0"
        return struct.pack("<I", len(data)) + data + b"\0" * (-len(data) % 4)

    @staticmethod
    def fixed(value):
        return struct.pack("<i", int(round(value * 256)))

    def read_event(self):
        while True:
            if len(self.buffer) >= 8:
                object_id, word = struct.unpack_from("<II", self.buffer)
                size = word >> 16
                if len(self.buffer) >= size:
                    payload = self.buffer[8:size]
                    self.buffer = self.buffer[size:]
                    return object_id, word & 0xFFFF, payload
            chunk = self.sock.recv(65536)
            if not chunk:
                raise WaylandError("the compositor closed the connection")
            self.buffer += chunk

    def roundtrip(self, registry=None):
        callback = self.new_id()
        self.send(1, 0, struct.pack("<I", callback))  # wl_display.sync
        while True:
            object_id, opcode, payload = self.read_event()
            if object_id == 1 and opcode == 0:  # wl_display.error
                _, code, length = struct.unpack_from("<III", payload)
                message = payload[12:12 + length - 1].decode(errors="replace")
                raise WaylandError(f"protocol error {code}: {message}")
            if object_id == registry and opcode == 0:  # wl_registry.global
                name, length = struct.unpack_from("<II", payload)
                interface = payload[8:8 + length - 1].decode()
                (version,) = struct.unpack_from("<I", payload, 8 + length + (-length % 4))
                self.globals[interface] = (name, version)
            if object_id == callback and opcode == 0:
                return
            if object_id not in (1, registry, callback):
                self.events.append((object_id, opcode, payload))

    def bind(self, registry, interface, version):
        if interface not in self.globals:
            raise WaylandError(f"the compositor offers no {interface}")
        name, offered = self.globals[interface]
        object_id = self.new_id()
        self.send(registry, 0, struct.pack("<I", name) + self.string(interface) +
                  struct.pack("<II", min(version, offered), object_id))
        return object_id


def milliseconds():
    return int(time.monotonic() * 1000) & 0xFFFFFFFF


class VirtualPointer:
    """One pointer device on the compositor's seat, for as long as the object lives."""

    def __init__(self, socket_path, extent):
        self.wayland = Connection(socket_path)
        registry = self.wayland.new_id()
        self.wayland.send(1, 1, struct.pack("<I", registry))  # wl_display.get_registry
        self.wayland.roundtrip(registry)
        seat = self.wayland.bind(registry, "wl_seat", 1)
        manager = self.wayland.bind(registry, "zwlr_virtual_pointer_manager_v1", 1)
        self.pointer = self.wayland.new_id()
        self.wayland.send(manager, 0, struct.pack("<II", seat, self.pointer))
        self.wayland.roundtrip()
        self.extent = extent
        self.registry = registry
        self.activation = None

    def execute(self, command):
        wayland, pointer = self.wayland, self.pointer
        words = command.split()
        verb, args = words[0], words[1:]
        if verb == "move":
            x, y = (int(float(a)) for a in args)
            width, height = self.extent
            wayland.send(pointer, 1, struct.pack("<IIIII", milliseconds(), x, y, width, height))
            wayland.send(pointer, 4)
        elif verb in ("click", "down", "up"):
            button = BUTTONS.get(args[0]) or int(args[0], 0)
            states = {"click": (1, 0), "down": (1,), "up": (0,)}[verb]
            for state in states:
                wayland.send(pointer, 2, struct.pack("<III", milliseconds(), button, state))
                wayland.send(pointer, 4)
        elif verb == "wheel":
            value = float(args[0])
            discrete = int(args[2]) if len(args) >= 3 and args[1] == "discrete" else 0
            axis = struct.pack("<II", milliseconds(), WL_POINTER_AXIS_VERTICAL)
            wayland.send(pointer, 5, struct.pack("<I", WL_POINTER_AXIS_SOURCE_WHEEL))
            if discrete:
                wayland.send(pointer, 7, axis + wayland.fixed(value) +
                             struct.pack("<i", discrete))
            else:
                wayland.send(pointer, 3, axis + wayland.fixed(value))
            wayland.send(pointer, 4)
        elif verb == "token":
            return self.activation_token()
        elif verb == "extent":
            self.extent = tuple(int(a) for a in args[:2])
        elif verb == "wait":
            wayland.roundtrip()
            time.sleep(float(args[0]) / 1000)
        else:
            raise WaylandError(f"unknown command '{command}'")

    def activation_token(self):
        """A token of xdg-activation-v1, as a launcher asks for one for the program it starts."""
        wayland = self.wayland
        if self.activation is None:
            self.activation = wayland.bind(self.registry, "xdg_activation_v1", 1)
        token = wayland.new_id()
        wayland.send(self.activation, 1, struct.pack("<I", token))  # get_activation_token
        wayland.send(token, 3)  # commit
        wayland.roundtrip()
        for object_id, opcode, payload in wayland.events:
            if object_id == token and opcode == 0:  # done
                (length,) = struct.unpack_from("<I", payload)
                wayland.send(token, 4)  # destroy
                return payload[4:4 + length - 1].decode()
        raise WaylandError("the compositor gave no activation token")

    def sync(self):
        self.wayland.roundtrip()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--extent", default="1280x800", help="the layout's size, WxH")
    parser.add_argument("--serve", action="store_true",
                        help="keep the pointer and run the commands read from stdin, one a "
                             "line, answering 'ok' or 'error: ...' after each")
    parser.add_argument("commands", nargs="*")
    options = parser.parse_args()
    runtime = os.environ.get("XDG_RUNTIME_DIR", "")
    display = os.environ.get("WAYLAND_DISPLAY", "wayland-0")
    path = display if display.startswith("/") else os.path.join(runtime, display)
    try:
        pointer = VirtualPointer(path, tuple(int(v) for v in options.extent.split("x")))
        for command in options.commands:
            pointer.execute(command)
        pointer.sync()
        if options.serve:
            print("ready", flush=True)
            for line in sys.stdin:
                if not line.strip():
                    continue
                try:
                    answer = pointer.execute(line.strip())
                    pointer.sync()
                    print(f"ok {answer}" if answer else "ok", flush=True)
                except (ValueError, IndexError, WaylandError) as error:
                    print(f"error: {error}", flush=True)
    except (OSError, WaylandError, ValueError, IndexError) as error:
        print(f"vpointer: {error}", file=sys.stderr, flush=True)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
