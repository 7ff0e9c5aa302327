# SPDX-License-Identifier: GPL-3.0-or-later
"""One file per scenario; see harness/scenario.py for how to write one."""
