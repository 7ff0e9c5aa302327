# SPDX-License-Identifier: GPL-3.0-or-later
from harness import picture, steps
from harness.scenario import scenario
from harness.session import Failure

# One notch of Corvel's Balanced glide as the clone sends it, in high-resolution units (120 a
# notch) per frame; then the smallest steps a glide's tail is made of.
BALANCED_NOTCH = [4, 11, 14, 14, 13, 11, 10, 8, 7, 6, 5, 4, 3, 3, 2, 2, 1, 1, 1]
SERIES = [
    ("a Balanced notch, frame by frame", [u / 120 for u in BALANCED_NOTCH]),
    ("two quarter notches", [0.25, 0.25]),
    ("sixty 1/120 notches", [1 / 120] * 60),
]


def tolerance(notches):
    """The pictures resolve whole pixels: the shift that matches best is within half a pixel of
    the list's true movement, and so is the whole notch measured as the reference, which the
    expected distance scales by its share of a notch."""
    return 0.5 + 0.5 * abs(notches)


def list_region(desktop, window):
    """The part of the test list the harness reads: its row numbers and texts. With the page
    scrolled to its end the list sits at a fixed distance from the window's foot."""
    left, _ = steps.page_column(window)
    bottom = window.y + window.height
    return (left + 30, bottom - 290, 400, 150)


def measure(desktop, region, send):
    before = picture.Image(desktop.snapshot(), region)
    send()
    desktop.wait(0.4)
    after = picture.Image(desktop.snapshot(), region)
    return picture.vertical_shift(before, after, 110)


def open_scrolling_page(desktop, window):
    """A click on the sidebar's row, again while the page shown stays as it was: a window just
    mapped may miss the first click."""
    window = steps.current(desktop, window)
    left, right = steps.page_column(window)
    top = window.y + steps.HEADER_HEIGHT + steps.BANNER_HEIGHT
    region = (left, top, right - left, 200)
    for _ in range(3):
        before = picture.Image(desktop.snapshot(), region)
        steps.open_page(desktop, window, "scrolling")
        if picture.Image(desktop.snapshot(), region).data != before.data:
            return steps.current(desktop, window)
    raise Failure("the Scrolling page does not open from the sidebar")


def open_test_list(desktop, env, label):
    """Corvel on its Scrolling page scrolled to the end, the pointer over the test list."""
    desktop.start_corvel(env=env)
    window = open_scrolling_page(desktop, steps.settings_window(desktop))
    _, right = steps.page_column(window)
    # The page to its end, with the pointer beside the cards.
    desktop.move(right + 20, window.y + window.height // 2)
    desktop.wheel(40)
    desktop.wait(0.6)
    region = list_region(desktop, window)
    desktop.move(region[0] + 300, region[1] + region[3] // 2)
    desktop.wait(0.2)
    desktop.picture(f"{label}-list")
    notch = measure(desktop, region, lambda: desktop.wheel(1))
    desktop.expect(40 <= notch <= 70, f"{label}: a whole notch moved the test list {notch} px")
    print(f"  {label}: a whole notch moves the list {notch} px")
    return region, notch


def try_fractions(desktop, env, label, fraction_scale=1.0):
    region, notch = open_test_list(desktop, env, label)
    problems = []
    for what, frames in SERIES:
        notches = sum(frames) * fraction_scale
        expected = notches * notch
        moved = measure(desktop, region, lambda: desktop.wheel(frames))
        print(f"  {label}: {what}: {moved} px (in proportion: {expected:.2f})")
        if abs(moved - expected) > tolerance(notches):
            problems.append(f"{what} moved it {moved} px, not {expected:.2f}")
    desktop.picture(f"{label}-after")
    desktop.stop_corvels()
    return problems


def try_notches(desktop, label):
    """An X server's test pointer has no scroll valuators: its wheel is buttons, which Qt's own
    events carry and the test list must still follow while it reads the valuators."""
    region, notch = open_test_list(desktop, {}, label)
    moved = measure(desktop, region, lambda: desktop.wheel(2))
    print(f"  {label}: two notches: {moved} px (in proportion: {2 * notch})")
    desktop.picture(f"{label}-after")
    desktop.stop_corvels()
    return [] if abs(moved - 2 * notch) <= tolerance(2) else [f"two notches moved it {moved} px"]


@scenario(needs=("pointer", "pictures"))
def test_area(desktop):
    """The Scrolling page's test list moves in proportion to fractions of a notch (as a
    high-resolution wheel and Corvel's glides deliver them), natively on Wayland and as an X11
    client (XI2 through Xwayland); on an X server without smooth scrolling, by whole notches."""
    if desktop.wayland:
        problems = [f"Wayland: {p}" for p in try_fractions(desktop, {}, "wayland")]
        if desktop.has("xwayland"):
            problems += [f"X11: {p}" for p in try_fractions(
                desktop, desktop.xwayland_environment(), "x11", desktop.xwayland_fraction)]
    else:
        problems = try_notches(desktop, "x11")
    desktop.expect(not problems, "the test list does not move in proportion: " +
                   "; ".join(problems))
