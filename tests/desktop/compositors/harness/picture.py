# SPDX-License-Identifier: GPL-3.0-or-later
"""What the harness reads from pictures: pixels of a region (through ImageMagick), the contrast of
an icon against its bar, and how far a region's content moved between two pictures."""

import subprocess


class Image:
    """RGB pixels of a region of a PNG."""

    def __init__(self, path, box=None):
        self.path = path
        crop = []
        if box:
            x, y, self.width, self.height = (int(v) for v in box)
            crop = ["-crop", f"{self.width}x{self.height}+{x}+{y}", "+repage"]
        else:
            size = subprocess.run(["identify", "-format", "%w %h", path], capture_output=True,
                                  text=True, check=True).stdout
            self.width, self.height = (int(v) for v in size.split())
        self.data = subprocess.run(["convert", path, *crop, "-alpha", "off", "-depth", "8",
                                    "rgb:-"], capture_output=True, check=True).stdout
        if len(self.data) != self.width * self.height * 3:
            raise ValueError(f"{path}: the region {box} is not inside the picture")

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.data[i:i + 3])

    def pixels(self):
        d = self.data
        return [tuple(d[i:i + 3]) for i in range(0, len(d), 3)]

    def gray_rows(self):
        d = self.data
        w = self.width
        return [bytes((d[(y * w + x) * 3] * 3 + d[(y * w + x) * 3 + 1] * 6 +
                       d[(y * w + x) * 3 + 2]) // 10 for x in range(w))
                for y in range(self.height)]


def luminance(rgb):
    def channel(c):
        c = c / 255
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = (channel(c) for c in rgb)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    la, lb = sorted((luminance(a), luminance(b)), reverse=True)
    return (la + 0.05) / (lb + 0.05)


def dominant(pixels):
    counts = {}
    for p in pixels:
        counts[p] = counts.get(p, 0) + 1
    return max(counts, key=counts.get)


def icon_contrast(image, background=None):
    """The contrast of an icon against the bar it sits on: the bar's colour is the region's most
    common one (or `background`); the icon's is the colour of its strokes, taken as the pixels
    that differ most from the bar, at least a tenth of those that differ at all (so a single
    antialiased pixel does not count). Returns (ratio, icon colour, bar colour)."""
    pixels = image.pixels()
    bar = background or dominant(pixels)
    differing = sorted((contrast(p, bar), p) for p in pixels if p != bar)
    if not differing:
        return 1.0, bar, bar
    # The strokes: the 90th percentile of the differing pixels, by contrast.
    keep = max(1, len(differing) // 10)
    ratio, colour = differing[-keep]
    return ratio, colour, bar


def vertical_shift(before, after, limit):
    """How many pixels the content of the same region moved up from `before` to `after` (both
    Images of one size): the shift in [-limit, limit] under which the rows match best."""
    a, b = before.gray_rows(), after.gray_rows()
    height = len(a)
    best = None
    for shift in range(-limit, limit + 1):
        rows = range(max(0, -shift), min(height, height - shift))
        if len(rows) < max(20, height // 4):
            continue
        total = 0
        for y in rows:
            ra, rb = a[y + shift], b[y]
            total += sum(abs(p - q) for p, q in zip(ra[::3], rb[::3]))
        score = total / len(rows)
        if best is None or score < best[0]:
            best = (score, shift)
    return best[1] if best else 0


def changed_rows(before, after):
    """The rows of two same-sized pictures that differ, as (first, last) or None."""
    a, b = before.gray_rows(), after.gray_rows()
    rows = [y for y in range(len(a)) if a[y] != b[y]]
    return (rows[0], rows[-1]) if rows else None


def changed_box(before, after):
    """The bounding box (x, y, w, h) within two same-sized pictures of what differs, or None."""
    xs, ys = [], []
    for y in range(before.height):
        for x in range(before.width):
            if before.pixel(x, y) != after.pixel(x, y):
                xs.append(x)
                ys.append(y)
    if not xs:
        return None
    return (min(xs), min(ys), max(xs) - min(xs) + 1, max(ys) - min(ys) + 1)


def text_lines(image, margin=8, ink=0.6, gap=2):
    """The lines of text in a menu's picture, top to bottom, as (top, bottom) rows: rows holding
    dark pixels (a label, greyed or not) but not across most of the width (the bar or window
    behind the menu's edge, a shadow), `margin` pixels in from each side (the menu's border and
    shadow). Rows closer than `gap` join one line. On a dark menu (GNOME Shell's) the labels are
    the light pixels."""
    inner = range(margin, image.width - margin)
    background = luminance(dominant(image.pixels()))
    inside = None
    if background < 0.2:
        def is_ink(pixel):
            return luminance(pixel) > background + 0.12

        # Rows where the menu's rounded corners leave what is behind it at either end are not
        # the menu's: a label's row is the menu's background at both.
        def inside(y):
            return all(abs(luminance(image.pixel(x, y)) - background) < 0.05
                       for x in (inner[0], inner[-1]))
    else:
        def is_ink(pixel):
            return luminance(pixel) < ink
    lines, start, last = [], None, None
    for y in range(image.height):
        dark = sum(1 for x in inner if is_ink(image.pixel(x, y)))
        if 2 <= dark < 0.6 * len(inner) and (inside is None or inside(y)):
            if start is None:
                start = y
            last = y
        elif start is not None and y - last > gap:
            lines.append((start, last))
            start = None
    if start is not None:
        lines.append((start, last))
    return lines
