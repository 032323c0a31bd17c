#!/usr/bin/env python3
"""Writes the sheet-metal baseline record fixtures of the engine tests as annotated hex (one field a line;
"#" starts a comment). The material and blank records are written by their own classes and tested with
them: a line "@material" or "@blank" stands for the record of a record in its first state, which the test
puts in. Written here and not by the code under test, so that a drift of the writer from the format
shows as a difference.

small-v15.hex: a small baseline with one entry in most maps, one cut row, one rate and detailed costing
off (field 32 false). duplicates-v15.hex: the setup map names "Laser" twice (the values add up) and the
cut map names "Cut path 1" twice (the last one stays)."""
import os, struct

here = os.path.dirname(os.path.abspath(__file__))


def i32(v): return struct.pack("<i", v)
def f64(v): return struct.pack("<d", v)
def flag(v): return b"\x01" if v else b"\x00"
def text(s): return i32(len(s)) + s.encode("utf-16-le")


def record(setups, cuts, detailed):
    items = [
        ("total, material, manufacturing, markup", f64(12.5) + f64(4.25) + f64(7.0) + f64(1.25)),
        ("quantity, lot size", i32(100) + i32(10)),
        ("weight, primary and secondary area", f64(0.75) + f64(0.02) + f64(0.018)),
        ("markup applied, protected copy", flag(True) + flag(False)),
        ("template path, currency code", text("t.mrvcts") + text("EUR")),
        ("units, body type, delimiter, document type", i32(1) + i32(0) + i32(1) + i32(1)),
        ("three pictures: none", i32(0) * 3),
        "@material",
        "@blank",
        ("setup map", i32(len(setups)) + b"".join(text(n) + f64(v) for n, v in setups)),
        ("reserved map", i32(0)),
        ("cut map", i32(len(cuts)) + b"".join(text(n) + i32(c) + f64(v) for n, c, v in cuts)),
        ("bend map", i32(1) + text("EdgeBend1") + i32(1) + f64(1.5)),
        ("punch map", i32(0)),
        ("custom operations", i32(1) + text("Paint") + i32(0) + f64(0.0) + i32(2) + f64(0.0)),
        ("names without cost", i32(1) + text("Paint")),
        ("cut rows", i32(1) + text("Cut path 1") + text("Laser") + f64(582.4) + i32(1) + f64(1.16) + i32(2)
         + f64(0.5)),
        ("operation rates", i32(1) + i32(2) + f64(2.0)),
        ("detailed costing shown", flag(detailed)),
    ]
    lines = []
    for item in items:
        if isinstance(item, str):
            lines.append(item)
        else:
            lines.append(" ".join("%02x" % b for b in item[1]) + "  # " + item[0])
    return "\n".join(lines) + "\n"


with open(os.path.join(here, "small-v15.hex"), "w") as out:
    out.write(record([("Laser", 0.1)], [("Cut path 1", 1, 1.16)], False))
with open(os.path.join(here, "duplicates-v15.hex"), "w") as out:
    out.write(record([("Laser", 0.1), ("Laser", 0.25)], [("Cut path 1", 1, 1.16), ("Cut path 1", 3, 2.5)], True))
