"""One file per scenario; see harness/scenario.py for how to write one."""
