from harness import picture, steps
from harness.scenario import scenario
from harness.session import KnownIssue

# One notch of Corvel's Balanced glide as the clone sends it, in high-resolution units (120 a
# notch) per frame; then the smallest steps a glide's tail is made of.
BALANCED_NOTCH = [4, 11, 14, 14, 13, 11, 10, 8, 7, 6, 5, 4, 3, 3, 2, 2, 1, 1, 1]
SERIES = [
    ("a Balanced notch, frame by frame", [u / 120 for u in BALANCED_NOTCH]),
    ("two quarter notches", [0.25, 0.25]),
    ("sixty 1/120 notches", [1 / 120] * 60),
]
TOLERANCE = 0.04  # of the expected distance, plus a pixel for the picture's rounding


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


def try_fractions(desktop, env, label):
    desktop.start_corvel(env=env)
    window = steps.settings_window(desktop)
    steps.open_page(desktop, window, "scrolling")
    window = steps.current(desktop, window)
    left, right = steps.page_column(window)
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
    problems = []
    for what, frames in SERIES:
        expected = sum(frames) * notch
        moved = measure(desktop, region, lambda: desktop.wheel(frames))
        print(f"  {label}: {what}: {moved} px (in proportion: {expected:.1f})")
        if abs(moved - expected) > expected * TOLERANCE + 1:
            problems.append(f"{what} moved it {moved} px, not {expected:.1f}")
    desktop.picture(f"{label}-after")
    desktop.stop_corvels()
    return problems


@scenario(needs=("pointer", "pictures", "wayland"))
def test_area(desktop):
    """The Scrolling page's test list moves in proportion to fractions of a notch (as a
    high-resolution wheel and Corvel's glides deliver them), natively on Wayland and as an X11
    client (XI2 through Xwayland)."""
    problems = [f"Wayland: {p}" for p in try_fractions(desktop, {}, "wayland")]
    if desktop.has("xwayland"):
        problems += [f"X11: {p}" for p in try_fractions(desktop, desktop.xwayland_environment(),
                                                        "x11")]
    # What Qt 6.4 makes of fractions, as measured here: natively on Wayland a wheel frame
    # becomes 12 angle units per axis unit, rounded frame by frame (wlroots counts 15 a notch,
    # so fractions go 1.5 times as far, and a 1/120-notch frame moves 2 units, not 1.5); as an
    # X11 client under Xwayland (which counts 10 a notch where a frame has no whole notch:
    # 1.5 times again) each event's angle is truncated (a 1/120-notch frame loses a third).
    # Until the test list reads the wheel itself (its own wl_pointer; XI2's valuators), this is
    # known not to hold.
    if problems:
        raise KnownIssue("the test list does not move in proportion: " + "; ".join(problems))
