#!/usr/bin/env python3
"""Draws the template editor's caption-bar buttons (the save menu shows the save pictures too) into
resources/data/resources/mrvCostTemplateEditor (the editor finds them under its data folder).

Run once after changing a drawing: scripts/make_editor_images.py. The output is byte-for-byte repeatable.
"""
import importlib.util
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
_spec = importlib.util.spec_from_file_location("addin_images", os.path.join(HERE, "make_addin_images.py"))
_addin = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(_addin)
write_png = _addin.write_png
inside = _addin.inside

ROOT = os.path.join(HERE, "..", "resources", "data", "resources", "mrvCostTemplateEditor")
SAMPLES = 4


def paint(width, height, layers, ground=None):
    """Layers of (colour (r, g, b[, a]), covers(x, y)) laid over each other, bottom first, on a transparent
    ground or on `ground` (r, g, b)."""
    rows = []
    n = SAMPLES * SAMPLES
    for py in range(height):
        row = []
        for px in range(width):
            acc = [0.0, 0.0, 0.0, 0.0]  # premultiplied
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = px + (sx + 0.5) / SAMPLES
                    y = py + (sy + 0.5) / SAMPLES
                    c = list(ground) + [1.0] if ground else [0.0, 0.0, 0.0, 0.0]
                    c = [c[0] * c[3], c[1] * c[3], c[2] * c[3], c[3]]
                    for colour, covers in layers:
                        if covers(x, y):
                            a = (colour[3] / 255) if len(colour) > 3 else 1.0
                            c = [colour[0] * a + c[0] * (1 - a), colour[1] * a + c[1] * (1 - a),
                                 colour[2] * a + c[2] * (1 - a), a + c[3] * (1 - a)]
                    for i in range(4):
                        acc[i] += c[i] / n
            alpha = acc[3]
            if alpha <= 0:
                row.append((0, 0, 0, 0))
            else:
                row.append(tuple(min(255, round(acc[i] / alpha)) for i in range(3)) + (round(255 * alpha),))
        rows.append(row)
    return rows


def box(x0, y0, x1, y1):
    return lambda x, y: x0 <= x < x1 and y0 <= y < y1


def frame(x0, y0, x1, y1, t):
    return lambda x, y: box(x0, y0, x1, y1)(x, y) and not box(x0 + t, y0 + t, x1 - t, y1 - t)(x, y)


def disc(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r, t):
    return lambda x, y: (r - t) ** 2 <= (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def segment(x0, y0, x1, y1, t):
    """A stroke of thickness t from (x0, y0) to (x1, y1)."""
    dx, dy = x1 - x0, y1 - y0
    length2 = dx * dx + dy * dy

    def covers(x, y):
        k = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / length2))
        return (x - x0 - k * dx) ** 2 + (y - y0 - k * dy) ** 2 <= (t / 2) ** 2

    return covers


def poly(points):
    return lambda x, y: inside(points, x, y)


def union(*parts):
    return lambda x, y: any(p(x, y) for p in parts)


INK = (52, 64, 84)
GREY = (168, 172, 180)
BLUE = (38, 110, 196)
GREEN = (40, 150, 70)
AMBER = (226, 160, 40)


def sheet(colour):
    """A page with a folded corner in 22 x 22."""
    outline = [(5.0, 2.0), (13.5, 2.0), (18.0, 6.5), (18.0, 20.0), (5.0, 20.0)]
    inner = [(6.2, 3.2), (12.9, 3.2), (16.8, 7.1), (16.8, 18.8), (6.2, 18.8)]
    fold = [(13.0, 2.0), (18.0, 7.0), (13.0, 7.0)]
    return [(colour, poly(outline)), ((255, 255, 255), poly(inner)), (colour, poly(fold))]


def new_document():
    plus = union(box(12.0, 15.0, 22.0, 17.4), box(15.8, 11.0, 18.2, 21.4))
    halo = union(box(10.8, 13.8, 22.0, 18.6), box(14.6, 9.8, 19.4, 22.0))
    return paint(22, 22, sheet(INK) + [((255, 255, 255), halo), (GREEN, plus)])


def open_document():
    back = poly([(1.5, 5.0), (8.0, 5.0), (10.0, 7.0), (19.0, 7.0), (19.0, 18.5), (1.5, 18.5)])
    front = poly([(1.5, 18.5), (5.0, 10.0), (21.5, 10.0), (18.5, 18.5)])
    return paint(22, 22, [((176, 122, 20), back), (AMBER, front), ((255, 214, 120), box(6.0, 11.2, 19.5, 12.2))])


def floppy(body, sheet_colour=(255, 255, 255)):
    outline = poly([(2.5, 2.5), (17.0, 2.5), (19.5, 5.0), (19.5, 19.5), (2.5, 19.5)])
    return [(body, outline), (sheet_colour, box(6.0, 2.5, 15.5, 8.5)), (body, box(12.5, 3.5, 14.5, 7.5)),
            (sheet_colour, box(5.0, 12.0, 17.0, 19.5)), (body, box(6.5, 14.0, 15.5, 14.8)),
            (body, box(6.5, 16.4, 15.5, 17.2))]


def save_document(colour):
    return paint(22, 22, floppy(colour))


def save_as_document(colour, pen):
    nib = segment(11.5, 20.0, 20.5, 11.0, 3.2)
    halo = segment(11.5, 20.0, 20.5, 11.0, 5.4)
    return paint(22, 22, floppy(colour) + [((255, 255, 255), halo), (pen, nib)])


def arrow(background, colour):
    layers = []
    if background:
        layers.append((background, box(0.0, 0.0, 11.0, 22.0)))
    layers.append((colour, poly([(2.0, 9.0), (9.0, 9.0), (5.5, 13.5)])))
    return paint(11, 22, layers)


def window_button(symbol, over, hot_ground=(204, 214, 232), hot_ink=INK):
    layers = []
    ink = INK
    if over:
        layers.append((hot_ground, box(0.0, 0.0, 30.0, 22.0)))
        ink = hot_ink
    layers.append((ink, symbol))
    return paint(30, 22, layers)


CLOSE = union(segment(10.5, 6.5, 19.5, 15.5, 1.6), segment(19.5, 6.5, 10.5, 15.5, 1.6))
MAXIMIZE = union(frame(10.0, 6.0, 20.0, 16.0, 1.2), box(10.0, 6.0, 20.0, 8.2))
MINIMIZE = box(10.0, 14.0, 20.0, 15.8)


def restore_symbol():
    back = union(frame(12.5, 5.0, 21.0, 12.5, 1.2), box(12.5, 5.0, 21.0, 6.8))
    front = union(frame(9.0, 9.0, 17.5, 16.5, 1.2), box(9.0, 9.0, 17.5, 10.8))
    inner = box(10.2, 10.8, 16.3, 15.3)
    return lambda x, y: front(x, y) or (back(x, y) and not box(9.0, 9.0, 17.5, 16.5)(x, y) and not inner(x, y))


def help_symbol():
    hook = lambda x, y: ring(15.0, 8.6, 3.6, 1.6)(x, y) and not (x < 15.0 and y > 8.6)
    stem = box(14.2, 11.0, 15.8, 13.4)
    dot = disc(15.0, 16.0, 1.1)
    return union(ring(15.0, 11.0, 8.0, 1.3), hook, stem, dot)


def main():
    out = lambda name, width, height, rows: write_png(os.path.join(ROOT, name), width, height, rows)
    out("NewDocNormal.png", 22, 22, new_document())
    out("OpenDocNormal.png", 22, 22, open_document())
    out("SaveDocNormal.png", 22, 22, save_document(BLUE))
    out("SaveDocDisable.png", 22, 22, save_document(GREY))
    out("SaveAsDocNormal.png", 22, 22, save_as_document(BLUE, AMBER))
    out("SaveAsDocDisable.png", 22, 22, save_as_document(GREY, GREY))
    out("ToolBarArrowNormal.png", 11, 22, arrow(None, INK))
    out("ToolBarArrowOver.png", 11, 22, arrow((204, 214, 232), INK))
    out("ToolBarArrowDown.png", 11, 22, arrow((160, 178, 210), INK))
    out("ToolBarArrowDisable.png", 11, 22, arrow(None, GREY))
    out("CloseNormal.png", 30, 22, window_button(CLOSE, False))
    out("CloseOver.png", 30, 22, window_button(CLOSE, True, (210, 40, 40), (255, 255, 255)))
    out("MaximizeNormal.png", 30, 22, window_button(MAXIMIZE, False))
    out("MaximizeOver.png", 30, 22, window_button(MAXIMIZE, True))
    out("MinimizeNormal.png", 30, 22, window_button(MINIMIZE, False))
    out("MinimizeOver.png", 30, 22, window_button(MINIMIZE, True))
    out("RestoreNormal.png", 30, 22, window_button(restore_symbol(), False))
    out("RestoreOver.png", 30, 22, window_button(restore_symbol(), True))
    out("FrameHelpNormal.png", 30, 22, window_button(help_symbol(), False))
    out("FrameHelpOver.png", 30, 22, window_button(help_symbol(), True))

if __name__ == "__main__":
    main()
