#!/usr/bin/env python3
"""Draws the small images the add-in's controls load at run time (group box header and corners, the
expand and collapse arrows, the dashboard's trend arrows) into resources/addin/resources/mrvCostCommon.

Run once after changing a drawing: scripts/make_addin_images.py. The output is byte-for-byte repeatable.
"""
import os
import struct
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "addin", "resources",
                    "mrvCostCommon")

SAMPLES = 4  # per axis, for smooth edges


def write_png(path, width, height, pixels):
    """pixels: rows of (r, g, b, a) tuples."""
    raw = b"".join(b"\x00" + bytes(v for px in row for v in px) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(png)


def inside(polygon, x, y):
    result = False
    j = len(polygon) - 1
    for i, (xi, yi) in enumerate(polygon):
        xj, yj = polygon[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            result = not result
        j = i
    return result


def shape(width, height, colour, covers, ground=None):
    """A single-colour picture on a transparent ground; covers(x, y) says whether a point is painted.
    With `ground`, the colour of every pixel is also blended onto it, so that a reader that drops the
    alpha still sees smooth edges on that ground."""
    rows = []
    for py in range(height):
        row = []
        for px in range(width):
            hits = sum(covers(px + (sx + 0.5) / SAMPLES, py + (sy + 0.5) / SAMPLES)
                       for sy in range(SAMPLES) for sx in range(SAMPLES))
            alpha = round(255 * hits / (SAMPLES * SAMPLES))
            if ground is not None:
                row.append(tuple(round(g + (c - g) * alpha / 255) for c, g in zip(colour, ground)) + (alpha,))
            else:
                row.append(colour + (alpha,) if alpha else (0, 0, 0, 0))
        rows.append(row)
    return rows


def polygon_shape(width, height, colour, polygon):
    return shape(width, height, colour, lambda x, y: inside(polygon, x, y))


def header_strip(width, edge):
    """The header band: a soft vertical gradient with a line at its foot; `edge` darkens one side column."""
    height = 24
    rows = []
    for y in range(height):
        t = y / (height - 2)
        shade = (round(252 - 22 * t), round(252 - 20 * t), round(253 - 17 * t), 255)
        row = [shade] * width
        if y == height - 1:
            row = [(200, 202, 206, 255)] * width
        if edge is not None:
            row[edge] = (173, 175, 179, 255)
        rows.append(row)
    return rows


def corner(flip):
    """A quarter disc softening a bottom corner of the frame."""
    size = 4

    def covers(x, y):
        cx = size - x if flip else x
        return (cx - size) ** 2 + y ** 2 >= size ** 2 and cx < size and y < size

    return shape(size, size, (173, 175, 179), covers)


def arrow(up):
    """A trend arrow: a head and a stem, pointing up or down, in 16 x 16. The dashboard loads it as an
    opaque copy, so its colours are laid on the dashboard's white."""
    head = [(2.0, 8.0), (8.0, 1.5), (14.0, 8.0)]
    stem = [(5.5, 8.0), (10.5, 8.0), (10.5, 14.5), (5.5, 14.5)]
    if not up:
        head = [(x, 16 - y) for x, y in head]
        stem = [(x, 16 - y) for x, y in stem]
    colour = (46, 158, 72) if up else (200, 56, 46)
    return shape(16, 16, colour, lambda x, y: inside(head, x, y) or inside(stem, x, y), (255, 255, 255))


def main():
    pane = os.path.join(ROOT, "mrvTaskpane")
    write_png(os.path.join(pane, "groupboxLeft.png"), 3, 24, header_strip(3, 0))
    write_png(os.path.join(pane, "groupboxMiddle.png"), 1, 24, header_strip(1, None))
    write_png(os.path.join(pane, "groupboxRight.png"), 3, 24, header_strip(3, 2))
    grey = (80, 84, 88)
    write_png(os.path.join(pane, "i_uicollapse_20.png"), 20, 20,
              polygon_shape(20, 20, grey, [(5.0, 12.5), (10.0, 6.5), (15.0, 12.5)]))
    write_png(os.path.join(pane, "i_uiexpander_20.png"), 20, 20,
              polygon_shape(20, 20, grey, [(5.0, 7.5), (15.0, 7.5), (10.0, 13.5)]))
    # The bottom corner names are spelled so where the controls look for them.
    write_png(os.path.join(pane, "qroupboxBottomLeft.png"), 4, 4, corner(False))
    write_png(os.path.join(pane, "qroupboxBottomRight.png"), 4, 4, corner(True))
    dashboard = os.path.join(ROOT, "mrvDashboard")
    write_png(os.path.join(dashboard, "upArrow.png"), 16, 16, arrow(True))
    write_png(os.path.join(dashboard, "downarrow.png"), 16, 16, arrow(False))


if __name__ == "__main__":
    main()
