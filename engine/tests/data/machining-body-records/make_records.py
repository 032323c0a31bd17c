#!/usr/bin/env python3
"""Writes the machined body record fixtures of the engine tests, item by item from the stored format, as
annotated hex (one item a line; "#" starts a comment): body-v20-full.hex, a body with every item the
format holds set to a value of its own, body-v19-full.hex, the same without the item version 20 added,
body-v16-full.hex, the same without the items version 19 added too,
body-v15-full.hex, the same without the item version 16 added too,
body-v4/v7/v11/v14.hex, older records with the items of their
version only, and body-legacy-v6.hex, the legacy record older costing data hands over. The tests read these files; they are written here and not by the code under test, so that a
drift of the writer from the format shows as a difference."""
import os, struct

here = os.path.dirname(os.path.abspath(__file__))


def i32(v): return struct.pack("<i", v)
def f64(v): return struct.pack("<d", v)
def flag(v): return b"\x01" if v else b"\x00"
def text(s): return i32(len(s)) + s.encode("utf-16-le")
def vec(x, y, z): return f64(x) + f64(y) + f64(z)


# A hole record of version 15 as the hole reader takes it ("Hole 7": one setup, three steps), the same as
# the feature fuzz seed hole-v15; its own format is kept by the hole tests.
HOLE_V15 = bytes.fromhex(
    "070000000600000048006f006c006500200037000100000001000000000000000000f03f000000000000004000000000"
    "000000000000000003000000000000000001000000000000f03f00000000000000407b14ae47e17a843f000000000000"
    "00007b14ae47e17a943f0000000000000000fca9f1d24d62803f00000000000000000000000000000000000000000000"
    "00000000f0bf0000000000000000000000000000e03f000000000000f0bf000000000000d03f000000000000f0bf8ded"
    "b5a0f7c6b03e04000000740065007800740005000000000000000000000000000000000000000000e03f000000000000"
    "f0bf000000000000d03f000000000000f0bf8dedb5a0f7c6b03e04000000740065007800740005000000000000000000"
    "000000000000000000000000e03f000000000000f0bf000000000000d03f000000000000f0bf8dedb5a0f7c6b03e0400"
    "00007400650078007400050000000000000000000000010000000000000000000000000000000000000000")


def record(v):
    """(item, bytes) pairs of a body record of version v: every item the version holds, each set to a value
    of its own that differs from what a new body holds."""
    items = []
    def put(item, data): items.append((item, data))
    put("1 body name", text("Block 1"))
    put("2 template path", text("block.mrvctm"))
    put("3 template copy: none", i32(0))
    put("4 stock material: class 3, material 14, row 5, database, host id 2, class, specific name, material, "
        "user cost 4.5, template cost 3.75, density 7.87, missing flags F F T",
        i32(3) + i32(14) + i32(5) + text("Steels") + i32(2) + text("Steel") + text("AISI 1020") + text("1020") +
        f64(4.5) + f64(3.75) + f64(7.87) + flag(0) + flag(0) + flag(1))
    put("5 setup-group names: start at one, 'Setup group' at 3", flag(1) + i32(1) + text("Setup group") + i32(3))
    if v >= 12:
        put("6 analysis option", flag(1))
    put("7 custom operations", i32(0))
    lists = ["8 library", "9 holes", "10 faces", "11 patterned holes", "12 chamfers"]
    if v >= 7:
        lists.append("13 cut paths")
    lists += ["14 mill", "15 grooves", "16 end profiles", "17 volumes"]
    if v >= 4:
        lists.append("18 fillets")
    if v >= 7:
        lists.append("19 other features")
    for name in lists:
        if v >= 15 and name == "9 holes":
            put("9 holes: one, kind 3, the hole record", i32(1) + i32(3) + HOLE_V15)
        else:
            put(name + " features", i32(0))
    if v >= 15:
        put("20 template setups: kind 10, row 5, cost 40, no user cost, name, cost text, group",
            i32(1) + i32(10) + i32(5) + f64(40.0) + f64(-1.0) + text("Fixture") + text("40.00") +
            text("Setup group 1"))
        put("21 second template setups: kind 10, row 6, cost 12.5, user cost 15, name, cost text, no group",
            i32(1) + i32(10) + i32(6) + f64(12.5) + f64(15.0) + text("Deburr setup") + text("15.00") + text(""))
        put("22 local setups: kind 7, name, value 30, group", i32(1) + i32(7) + text("Manual setup") + f64(30.0) +
            text("Setup group 1"))
        put("23 setup groups: name, direction (0, 0, 1), user cost 55, user time -1, automatic, not turning, "
            "side 2 (a new group's), machine 4, not a cut group, not multi-machine, handling -1 -1",
            i32(1) + text("Setup group 1") + vec(0.0, 0.0, 1.0) + f64(55.0) + f64(-1.0) + flag(1) + flag(0) +
            i32(2) + i32(4) + i32(0) + flag(0) + f64(-1.0) + f64(-1.0))
    else:
        put("20-22 template, second template and local setups", i32(0) * 3)
        put("23 setup groups", i32(0))
    if v >= 15:
        put("24 custom setup groups: name, time 0.5, cost 20, user cost -1, user time 2, key, automatic, "
            "handling 3 and 0.25", i32(1) + text("Library setups") + f64(0.5) + f64(20.0) + f64(-1.0) + f64(2.0) +
            text("Tapping") + flag(1) + f64(3.0) + f64(0.25))
        put("25 second custom setup groups: name, time 1, cost 8, user cost 9, user time -1, key, not automatic, "
            "handling -1 -1", i32(1) + text("Custom group 1") + f64(1.0) + f64(8.0) + f64(9.0) + f64(-1.0) +
            text("Custom group 1") + flag(0) + f64(-1.0) + f64(-1.0))
    elif v >= 7:
        put("24-25 custom setup groups, both lists", i32(0) * 2)
    put("26-27 pictures A and B: none", i32(0) * 2)
    put("28-35 reserved 0.5, total 250.25, material 80.5, manufacturing 150.75, markup 19, operations 120.125, "
        "markup percent 0.08, markup value 22",
        f64(0.5) + f64(250.25) + f64(80.5) + f64(150.75) + f64(19.0) + f64(120.125) + f64(0.08) + f64(22.0))
    put("36-38 markup type 1, markup applied, not excluded", i32(1) + flag(1) + flag(0))
    if v < 5:
        put("- quantity 25, lot size 5, discarded flag", i32(25) + i32(5) + flag(1))
    put("39-44 material not kept, template rate 65, custom rate 72.5, template switch, custom cost 310, "
        "operations override 95.5",
        flag(0) + f64(65.0) + f64(72.5) + flag(1) + f64(310.0) + f64(95.5))
    put("45-48 stock type 2, previous 1, block fixed, cylinder fixed", i32(2) + i32(1) + flag(1) + flag(1))
    put("49 block size", vec(0.1, 0.2, 0.3))
    put("50 block offsets minus", vec(0.001, 0.002, 0.003))
    put("51 block offsets plus", vec(0.004, 0.005, 0.006))
    put("52-54 stock values 1.25 and 2.5, plate thickness id 7", f64(1.25) + f64(2.5) + i32(7))
    put("55-56 plate and cylinder previews shown, updated", flag(1) + flag(0) + flag(1) + flag(1))
    put("57 no baseline", flag(0))
    if v >= 4:
        put("58-59 feature count 6, cylinder margins", i32(6) + f64(0.011) + f64(0.012) + f64(0.013))
    if v >= 5:
        put("60 cost source 2", i32(2))
    if v >= 7:
        put("61 no body costing options", flag(0))
        if v >= 8:
            put("62 keyed objects: present, two empty maps", flag(1) + i32(0) + i32(0))
        else:
            put("62 keyed objects, without a flag in version 7: two empty maps", i32(0) + i32(0))
        put("63-66 imported index 3, third stock int 4, density 7.9, sheet metal as plate 1",
            i32(3) + i32(4) + f64(7.9) + i32(1))
        put("67-72 analysis limits 0.25 and 0.5, count 500, analysis flag, category 3, shop-rate switch 1, "
            "imported cost 410",
            f64(0.25) + f64(0.5) + i32(500) + flag(1) + i32(3) + i32(1) + f64(410.0))
        put("73 imported value (index 3 is set)", f64(12.5))
    if v >= 9:
        put("74 no sheet-metal body", flag(0))
    if v >= 11:
        put("75 custom stock shown", flag(1))
        put("76 custom stock settings", text("stock.mrvprt") + text("Stock body") + i32(0) + i32(2) +
            text("Saved costing data:") + text("Volume:") + f64(1.5) + f64(2.5) + f64(3.5) + f64(4.5))
    if v >= 10:
        put("78-79 body quantity 40, lot size 8", i32(40) + i32(8))
    if v >= 11:
        put("80-82 cut-list item name, id, body count 2",
            text("Cut-List-Item1") + i32(4) + bytes([1, 2, 3, 4]) + i32(2))
    if v >= 12:
        put("83 cut-list item type 1", i32(1))
        put("84 operation groups: one group of two, register, plate 0.002, block 0.001 0.0015, cylinder 0.003, "
            "triggers 7 on 23 off, no pending mill features, 0.01",
            i32(1) + text("Group 1") + flag(1) + i32(2) + text("Deburr") + text("Paint") +
            text("Steel") + f64(12.5) + text("percent") + f64(0.002) + i32(2) + f64(0.001) + f64(0.0015) +
            i32(1) + f64(0.003) + i32(2) + i32(7) + flag(1) + i32(23) + flag(0) + i32(0) + f64(0.01))
    if v >= 14:
        put("85 end cuts", i32(0))
        put("86 plate fixed", flag(1))
        put("87 plate size", vec(0.4, 0.5, 0.006))
        put("88 plate offsets minus", vec(0.007, 0.008, 0.009))
        put("89 plate offsets plus", vec(0.01, 0.02, 0.03))
        put("90 fixed-cost operations: none (a non-empty list reads with the custom operations' code)", i32(0))
        put("91-92 markup rule 17, markup edited", i32(17) + flag(1))
    if v >= 16:
        put("93 stock kind of the last volume rebuild: block", i32(1))
    if v >= 19:
        put("94-95 tool option 3, rate 0.25", i32(3) + f64(0.25))
    if v >= 20:
        put("96 material picked by the user", flag(1))
    return items


def legacy(v):
    """The older record costing data of earlier versions hands to the body, in its order."""
    items = []
    def put(item, data): items.append((item, data))
    put("host body id", i32(4) + bytes([10, 11, 12, 13]))
    put("total 90, material 30, manufacturing 55, markup 5, template path, markup percent 0.1, value 5, applied",
        f64(90.0) + f64(30.0) + f64(55.0) + f64(5.0) + text("old.mrvctm") + f64(0.1) + f64(5.0) + flag(1))
    put("quantity 12, lot size 3, discarded flag", i32(12) + i32(3) + flag(0))
    put("template rate 60, custom rate -1, template switch, stock values 1.5 and 2.5, plate thickness 9, "
        "markup type 0", f64(60.0) + f64(-1.0) + flag(1) + f64(1.5) + f64(2.5) + i32(9) + i32(0))
    put("setup-group names: start at one, none", flag(1) + i32(0))
    put("stock type 1, not uniform", i32(1) + flag(0))
    put("stock vector, offsets minus, offsets plus", vec(0.1, 0.2, 0.3) + vec(0.01, 0.01, 0.01) + vec(0.02, 0.02, 0.02))
    put("stock material", i32(3) + i32(14) + i32(5) + text("Steels") + i32(2) + text("Steel") + text("") +
        text("1020") + f64(-1.0) + f64(3.75) + f64(7.87) + flag(0) + flag(0) + flag(0))
    put("setup groups: one, version %d form" % v, i32(1) + text("Setup group 1") + vec(0.0, 0.0, 1.0) + f64(-1.0) +
        f64(-1.0) + flag(1) + flag(0) + i32(2) + i32(4) + i32(0))
    put("template setups: kind 10, row 5, cost 40, no user cost, name, cost text",
        i32(1) + i32(10) + i32(5) + f64(40.0) + f64(-1.0) + text("Fixture") + text("40.00"))
    put("second template setups", i32(0))
    put("local setups: kind 7, name, value 30", i32(1) + i32(7) + text("Manual setup") + f64(30.0))
    put("chamfers, fillets, mill features", i32(0) * 3)
    put("library feature entries: one", i32(1) + i32(4) + text("Tap M6") + f64(2.5) + i32(1))
    put("library features, holes, patterned holes", i32(0) * 3)
    put("custom operations", i32(0))
    put("template copy: none", i32(0))
    put("pictures A and B: none", i32(0) * 2)
    return items


def write(name, v, items=None):
    lines = ["# Machined body %s, version %d, written by make_records.py; one item a line." %
             ("legacy record" if items is not None else "record", v),
             "# format version", i32(v).hex(" ")]
    for item, data in (items if items is not None else record(v)):
        lines.append("# " + item)
        for start in range(0, len(data), 32):
            lines.append(data[start:start + 32].hex(" "))
    with open(os.path.join(here, name), "w") as f:
        f.write("\n".join(lines) + "\n")


write("body-v20-full.hex", 20)
write("body-v19-full.hex", 19)
write("body-v16-full.hex", 16)
write("body-v15-full.hex", 15)
for version in (4, 7, 11, 14):
    write("body-v%d.hex" % version, version)
write("body-legacy-v6.hex", 6, legacy(6))
