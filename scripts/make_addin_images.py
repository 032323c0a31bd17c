#!/usr/bin/env python3
"""Draws the small images the add-in's controls load at run time into resources/addin/resources (found beside
the add-in module): the group box header and corners, the expand and collapse arrows, the dashboard's trend
arrows, the costing pane's icon and tab bitmap, the notification's warning callout, the operation pages'
reset button and summary picture, the nesting preview's icon and the download dialog's wait animation; and
the pane's named images the resource manager lists in resources/data/resources/resources.txt ("SetMaterial",
"EdgeCustomOperation").

Run once after changing a drawing: scripts/make_addin_images.py. The output is byte-for-byte repeatable.
"""
import math
import os
import struct
import zlib

RESOURCES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources")
ADDIN = os.path.join(RESOURCES, "addin", "resources")
ROOT = os.path.join(ADDIN, "mrvCostCommon")
NAMED = os.path.join(RESOURCES, "data", "resources", "images")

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


def write_bmp(path, width, height, pixels):
    """An uncompressed 24-bit BMP (bottom row first); pixels: rows of (r, g, b[, a]) already on their ground."""
    stride = (width * 3 + 3) & ~3
    body = b"".join(bytes(v for px in row for v in (px[2], px[1], px[0])) + b"\x00" * (stride - width * 3)
                    for row in reversed(pixels))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(body), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(body), 3780, 3780, 0, 0)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(header + info + body)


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


def layered(width, height, layers, ground=None):
    """Layers of (colour (r, g, b), covers(x, y)) laid over each other, bottom first, each edge smoothed; on a
    transparent ground, or blended onto `ground` and opaque."""
    rows = []
    n = SAMPLES * SAMPLES
    for py in range(height):
        row = []
        for px in range(width):
            acc = [0.0, 0.0, 0.0, 0.0]  # premultiplied
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x, y = px + (sx + 0.5) / SAMPLES, py + (sy + 0.5) / SAMPLES
                    c = (list(ground) + [1.0]) if ground else [0.0, 0.0, 0.0, 0.0]
                    for colour, covers in layers:
                        if covers(x, y):
                            c = list(colour) + [1.0]
                    acc = [a + v * (c[3] if i < 3 else 1.0) for i, (a, v) in enumerate(zip(acc, c))]
            alpha = acc[3] / n
            if alpha == 0:
                row.append((0, 0, 0, 0))
            else:
                row.append(tuple(round(acc[i] / n / alpha) for i in range(3)) + (round(255 * alpha),))
        rows.append(row)
    return rows


def disc(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r_in, r_out, start=None, end=None):
    """A ring, or its arc from `start` to `end` (degrees, counter-clockwise from the right on screen)."""
    def covers(x, y):
        d2 = (x - cx) ** 2 + (y - cy) ** 2
        if not r_in * r_in <= d2 <= r_out * r_out:
            return False
        if start is None:
            return True
        a = math.degrees(math.atan2(cy - y, x - cx)) % 360
        return (a - start) % 360 <= (end - start) % 360
    return covers


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x < x1 and y0 <= y < y1


def poly(points):
    return lambda x, y: inside(points, x, y)


def price_tag(size):
    """The costing pane's icon: a green price tag, its hole punched, with three lines of figures."""
    k = size / 20
    tag = [(2 * k, 10 * k), (9 * k, 3 * k), (18 * k, 3 * k), (18 * k, 17 * k), (9 * k, 17 * k)]
    hole = disc(8.5 * k, 10 * k, 1.6 * k)
    green, dark, white = (46, 140, 76), (24, 92, 48), (255, 255, 255)
    lines = [rect(11.5 * k, 6 * k, 16 * k, 7.4 * k), rect(11.5 * k, 9.3 * k, 16 * k, 10.7 * k),
             rect(11.5 * k, 12.6 * k, 16 * k, 14 * k)]
    layers = [(dark, poly([(x + (0.8 * k if x > 9 * k else 0), y) for x, y in tag])), (green, poly(tag)),
              (white, hole)] + [(white, line) for line in lines]
    return layers


def warning_callout():
    """The notification's picture: a yellow warning triangle with a dark exclamation mark, 16 x 16."""
    return [((214, 160, 0), poly([(8.0, 0.8), (15.6, 14.8), (0.4, 14.8)])),
            ((246, 196, 0), poly([(8.0, 2.6), (14.0, 13.8), (2.0, 13.8)])),
            ((60, 48, 0), rect(7.1, 5.5, 8.9, 10.3)), ((60, 48, 0), disc(8.0, 12.0, 1.0))]


def reset_arrow():
    """The reset button's picture: a blue arrow turning back round, 20 x 20."""
    blue = (38, 98, 178)
    head = [(12.2, 9.0), (18.8, 9.0), (15.5, 3.6)]
    return [(blue, ring(10.0, 10.0, 4.4, 6.9, 80, 5)), (blue, poly(head))]


def sheet_metal_summary():
    """The sheet-metal operation summary: a bent blue sheet, its flange darker, on white, 16 x 16."""
    return [((38, 98, 178), poly([(1.0, 5.0), (11.0, 5.0), (11.0, 15.0), (8.5, 15.0), (8.5, 7.5), (1.0, 7.5)])),
            ((22, 64, 128), poly([(1.0, 2.5), (13.5, 2.5), (11.0, 5.0), (1.0, 5.0)])),
            ((22, 64, 128), poly([(11.0, 5.0), (13.5, 2.5), (13.5, 12.5), (11.0, 15.0)]))]


def nesting_preview():
    """The nesting preview's icon: a grey sheet with four blue blanks laid on it, 20 x 20."""
    blanks = [rect(4.0, 4.0, 9.3, 9.3), rect(10.7, 4.0, 16.0, 9.3), rect(4.0, 10.7, 9.3, 16.0),
              rect(10.7, 10.7, 16.0, 16.0)]
    return [((110, 116, 124), rect(1.5, 1.5, 18.5, 18.5)), ((226, 229, 233), rect(2.6, 2.6, 17.4, 17.4))] + \
        [((38, 98, 178), b) for b in blanks]


def wait_frame(step):
    """Frame `step` (0 to 7) of the download dialog's wait animation: eight dots in a circle, the leading one
    darkest and the three behind it fading, 16 x 16."""
    layers = []
    for i in range(8):
        behind = (step - i) % 8
        shade = [(40, 110, 60), (92, 150, 108), (146, 190, 158), (200, 226, 206)][behind] if behind < 4 else \
            (222, 236, 226)
        a = math.radians(90 - 45 * i)
        layers.append((shade, disc(8 + 5.6 * math.cos(a), 8 - 5.6 * math.sin(a), 1.7)))
    return layers


def set_material():
    """The material boxes' set-material button: a grey block of stock with a green tick, 16 x 16."""
    return [((120, 126, 134), poly([(1.0, 6.0), (5.0, 2.0), (12.0, 2.0), (12.0, 10.0), (8.0, 14.0), (1.0, 14.0)])),
            ((170, 176, 184), poly([(1.0, 6.0), (5.0, 2.0), (12.0, 2.0), (8.0, 6.0)])),
            ((150, 156, 164), rect(1.0, 6.0, 8.0, 14.0)),
            ((46, 140, 76), poly([(7.0, 10.5), (9.0, 8.5), (11.0, 10.5), (14.3, 6.2), (16.0, 7.8), (11.0, 14.0)]))]


def edge_custom_operation():
    """The body-type box's picture of a custom operation per edge: a grey box, one edge drawn thick in
    orange, 16 x 16."""
    outline = (110, 116, 124)
    return [((206, 210, 216), poly([(1.5, 5.5), (5.5, 1.5), (14.5, 1.5), (14.5, 10.5), (10.5, 14.5), (1.5, 14.5)])),
            ((232, 234, 238), poly([(1.5, 5.5), (5.5, 1.5), (14.5, 1.5), (10.5, 5.5)])),
            (outline, rect(1.0, 5.0, 11.0, 6.0)), (outline, rect(1.0, 5.0, 2.0, 15.0)),
            (outline, rect(1.0, 14.0, 11.0, 15.0)), (outline, rect(14.0, 1.0, 15.0, 11.0)),
            (outline, rect(5.0, 1.0, 15.0, 2.0)),
            ((226, 106, 22), rect(9.4, 4.4, 11.6, 15.6))]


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
    # The paths are spelled as the add-in and the engine ask for them (the folders' case differs).
    write_png(os.path.join(ROOT, "I_ToolsCosting_20.png"), 20, 20, layered(20, 20, price_tag(20)))
    white = (255, 255, 255)
    write_bmp(os.path.join(ROOT, "costingtitle.bmp"), 16, 16, layered(16, 16, price_tag(16), white))
    write_png(os.path.join(ROOT, "callout_warning.png"), 16, 16, layered(16, 16, warning_callout()))
    write_png(os.path.join(ADDIN, "mrvcostcommon", "mrvcommonfeature", "i_costingresetimage_20.png"), 20, 20,
              layered(20, 20, reset_arrow()))
    write_bmp(os.path.join(ADDIN, "estimatepane", "sheetmetalcostingpp.bmp"), 16, 16,
              layered(16, 16, sheet_metal_summary(), white))
    write_png(os.path.join(ADDIN, "mrvcostsheetmetal", "I_NestingPreview_20.png"), 20, 20,
              layered(20, 20, nesting_preview()))
    for step in range(8):
        write_png(os.path.join(ADDIN, "mvgreen", "graphics", "waitanimation", f"wait{step + 1}.png"), 16, 16,
                  layered(16, 16, wait_frame(step)))
    write_png(os.path.join(NAMED, "SetMaterial.png"), 16, 16, layered(16, 16, set_material()))
    write_png(os.path.join(NAMED, "EdgeCustomOperation.png"), 16, 16, layered(16, 16, edge_custom_operation()))


if __name__ == "__main__":
    main()
