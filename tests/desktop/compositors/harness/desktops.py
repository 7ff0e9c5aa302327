# SPDX-License-Identifier: GPL-3.0-or-later
"""The desktops the harness tries, in the order it tries them."""

from .gnome import Gnome
from .sway import Sway
from .wayland_only import KWin, Mutter
from .x11 import X11Dark, X11Light

ALL = [X11Light, X11Dark, Sway, Mutter, Gnome, KWin]
