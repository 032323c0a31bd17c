#!/usr/bin/env python3
"""Writes the checked-in seed inputs of the fuzz targets (fuzz/corpus/<target>/). The fault-* files are
the inputs that once crashed, hung, allocated without bound or changed the user's file; the layers'
tests read them too. JPEG seeds come from libjpeg (see the jpeg arguments) and are kept as files."""
import os, sqlite3, struct, sys, zipfile, zlib, io

root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")
src = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def put(target, name, data):
    os.makedirs(os.path.join(root, target), exist_ok=True)
    with open(os.path.join(root, target, name), "wb") as f:
        f.write(data)


def png(width, height, rows=None):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    out = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    if rows is not None:
        out += chunk(b"IDAT", zlib.compress(rows))
    return out + chunk(b"IEND", b"")


def bmp8(width, height):
    stride = (width + 3) // 4 * 4
    palette = b"".join(struct.pack("<BBBB", i, i, i, 0) for i in range(256))
    offset = 14 + 40 + len(palette)
    header = struct.pack("<2sIHHI", b"BM", offset + stride * height, 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 0, stride * height, 3780, 3780, 256, 0)
    return header + info + palette + bytes([i % 256 for i in range(stride)]) * height


def images():
    put("image_decoding", "small.png", png(2, 2, b"\0" + b"\xff\0\0\xff" * 2 + b"\0" + b"\0\xff\0\x80" * 2))
    put("image_decoding", "small.bmp", bmp8(3, 2))
    put("image_decoding", "header.tif", b"II*\0\x08\0\0\0\x02\0" + struct.pack("<HHII", 256, 3, 1, 4) +
        struct.pack("<HHII", 257, 3, 1, 4) + b"\0\0\0\0")
    put("image_decoding", "fault1-gif-65353x127.gif", b"GIF89a" + struct.pack("<HH", 65353, 127))
    put("image_decoding", "fault1-bmp-32768x1.bmp", bmp8(32768, 1))
    put("image_decoding", "fault6-png-header-16384x16384.png", png(16384, 16384))
    tiff = bytearray(156)
    tiff[0:8] = b"II*\0\x08\0\0\0"
    tiff[8:10] = struct.pack("<H", 2)
    tiff[10:22] = struct.pack("<HHII", 256, 4, 1, 16384)
    tiff[22:34] = struct.pack("<HHII", 257, 4, 1, 16384)
    put("image_decoding", "fault6-tiff-header-16384x16384.tif", bytes(tiff))


def zip_bytes(entries):
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w", zipfile.ZIP_DEFLATED) as z:
        for name, data in entries:
            z.writestr(name, data)
    return buffer.getvalue()


def restate_size(archive, stated):
    """The archive with every header's uncompressed size of its one entry replaced by `stated`."""
    data = bytearray(archive)
    local = data.find(b"PK\x03\x04")
    struct.pack_into("<I", data, local + 22, stated)
    central = data.find(b"PK\x01\x02")
    struct.pack_into("<I", data, central + 24, stated)
    return bytes(data)


def documents():
    sample = os.path.join(src, "resources", "samples", "machined-block.mrvprt")
    with open(sample, "rb") as f:
        put("host_document", "machined-block.mrvprt", f.read())
    with zipfile.ZipFile(sample) as z:
        model = z.read("model.xml").decode()
    depth = 16000
    chain = "".join('<feature id="%d" name="f" type="Cut">' % (i + 1) for i in range(depth)) + "</feature>" * depth
    deep = model.replace("<geometry>", "<geometry>" + chain, 1)
    put("host_document", "fault2-features-16000-deep.mrvprt", zip_bytes([("model.xml", deep)]))
    # A raw deflate stream of nothing, stated as 512 MiB - 1 unpacked.
    put("host_document", "fault6-entry-states-512MiB.mrvprt",
        restate_size(zip_bytes([("model.xml", "")]), 512 * 1024 * 1024 - 1))
    # Patterns and sensors: the sample's linear pattern of the hole and a sensor, then each damage the reader
    # refuses naming the element.
    lpattern = '<feature id="4" name="LPattern1" type="LPattern" suppressed="0">\n        <featureBody name="Block" />\n'
    sensor = '<feature id="8" name="Sensor1" type="Sensor" suppressed="0"><sensor type="%s" /></feature>'
    assert lpattern in model

    def with_pattern(pattern, extra=""):
        text = model.replace(lpattern, lpattern + pattern, 1)
        return zip_bytes([("model.xml", text.replace("</geometry>", extra + "</geometry>", 1))])

    put("host_document", "pattern-and-sensor.mrvprt",
        with_pattern('<pattern count1="3" count2="2" skipped="1" seeds="3" />', sensor % "1"))
    damaged = {
        "pattern-on-a-cut": model.replace('type="Cut" suppressed="0">', 'type="Cut" suppressed="0"><pattern />', 1),
        "two-patterns": model.replace(lpattern, lpattern + "<pattern /><pattern />", 1),
        "pattern-negative-count": model.replace(lpattern, lpattern + '<pattern count1="-1" />', 1),
        "pattern-skips-every-instance": model.replace(lpattern, lpattern + '<pattern count1="2" skipped="2" />', 1),
        "pattern-seed-not-in-the-tree": model.replace(lpattern, lpattern + '<pattern seeds="99" />', 1),
        "pattern-is-its-own-seed": model.replace(lpattern, lpattern + '<pattern seeds="4" />', 1),
        "sensor-on-a-cut": model.replace('type="Cut" suppressed="0">', 'type="Cut" suppressed="0"><sensor type="1" />', 1),
        "sensor-negative-type": model.replace("</geometry>", sensor % "-1" + "</geometry>", 1),
        "two-sensors": model.replace("</geometry>", (sensor % "1").replace("</feature>", '<sensor type="2" /></feature>') +
                                     "</geometry>", 1),
    }
    for name, text in damaged.items():
        assert text != model, name
        put("host_document", "damaged-%s.mrvprt" % name, zip_bytes([("model.xml", text)]))
    # Annotations and a face's owning feature, then the damage the reader refuses naming the element.
    face1 = '<face id="1" surface="plane"'
    assert face1 in model
    annotation = ('<annotation type="7" toleranceKind="1" limit="1" value1="0.0001" value2="0.0002">'
                  '<face body="Block" face="7" /></annotation>')
    put("host_document", "annotation-and-face-owner.mrvprt",
        zip_bytes([("model.xml", model.replace("</geometry>", annotation + "</geometry>", 1)
                    .replace(face1, face1.replace("<face ", '<face owner="4" '), 1))]))
    damaged_roles = {
        "annotation-face-of-no-body": annotation.replace('body="Block"', 'body="Nowhere"'),
        "annotation-negative-tolerance-kind": annotation.replace('toleranceKind="1"', 'toleranceKind="-1"'),
    }
    for name, element in damaged_roles.items():
        put("host_document", "damaged-%s.mrvprt" % name,
            zip_bytes([("model.xml", model.replace("</geometry>", element + "</geometry>", 1))]))
    put("host_document", "damaged-face-owner-not-in-the-tree.mrvprt",
        zip_bytes([("model.xml", model.replace(face1, face1.replace("<face ", '<face owner="99" '), 1))]))


def scripts():
    put("resource_script", "module.mrvres",
        b'#include "ids.h"\nSTRINGTABLE\nBEGIN\n  IDS_ONE "One"\nEND\n'
        b'IDM_MAIN MENU\nBEGIN\n  POPUP "&File"\n  BEGIN\n    MENUITEM "&Open", 1\n    MENUITEM SEPARATOR\n  END\nEND\n'
        b'IDD_MAIN DIALOGEX 0, 0, 100, 50\nSTYLE DS_SETFONT\nFONT 8, "MS Shell Dlg", 400, 0, 1\nBEGIN\n'
        b'  CONTROL "OK", 1, BUTTON, 0, 10, 10, 40, 14\nEND\n'
        b'5 BITMAP "pic.bmp"\n7 TXT BEGIN "a" "b" END\n')
    put("resource_script", "fault4-rcdata-dev-zero.mrvres", b'1 RCDATA "/dev/zero"\n')
    put("resource_script", "fault4-include-dev-zero.mrvres", b'#include "/dev/zero"\n')
    put("resource_script", "fault4-include-climbs-out.mrvres", b'#include "../module/ids.h"\n')
    put("resource_script", "fault4-popups-5000-deep.mrvres",
        b"1 MENU\nBEGIN\n" + b'POPUP ""\nBEGIN\n' * 5000 + b"END\n" * 5001)


def template(path, stale_header=False):
    if os.path.exists(path):
        os.remove(path)
    db = sqlite3.connect(path)
    db.executescript("CREATE TABLE Template(version INTEGER, doc_type INTEGER, read_only INTEGER, "
                     "protected_copy INTEGER, show_detailed_costing_data INTEGER);"
                     "INSERT INTO Template VALUES(6, 1, 0, 0, 1);"
                     "CREATE TABLE Material(id INTEGER PRIMARY KEY, name TEXT);"
                     "INSERT INTO Material(name) VALUES('Steel');")
    db.close()
    with open(path, "rb") as f:
        data = bytearray(f.read())
    os.remove(path)
    if stale_header:
        data[28:32] = b"\0\0\0\0"  # the page count as SQLite before 3.7.0 left it
    return bytes(data)


def templates(scratch):
    plain = template(os.path.join(scratch, "t.db"))
    stale = template(os.path.join(scratch, "t.db"), stale_header=True)
    for target in ("template_read", "template_edit"):
        put(target, "small-template.mrvctm", plain)
        put(target, "fault3-stale-page-count.mrvctm", stale)
    # Peers write AES-256 entries; an unencrypted entry of the same name is read as it is.
    put("protected_copy", "plain-entry.mrvctm", zip_bytes([("Shop.mrvctm", plain)]))
    put("protected_copy", "fault5-states-1GiB.mrvctm",
        restate_size(zip_bytes([("Shop.mrvctm", b"")]), 1024 * 1024 * 1024))
    put("protected_copy", "fault5-understates-64MiB.mrvctm",
        restate_size(zip_bytes([("Shop.mrvctm", bytes(64 * 1024 * 1024))]), 4096))


def archives():
    # The first byte picks the stream's manners (0x80: cannot tell its size) and the reads.
    put("archive_stream", "ints-and-text.bin", b"\x00" + struct.pack("<iii", 7, 42, 3) + "abc".encode("utf-16-le"))
    # Counts far beyond what an unsized stream holds: read in bounded chunks, refused when the bytes end.
    put("archive_stream", "fault7-id-count-2GiB-unsized.bin", b"\x81" + struct.pack("<ii", 7, 0x7FFFFFF0))
    put("archive_stream", "fault7-picture-count-2GiB-unsized.bin", b"\x82" + struct.pack("<ii", 7, 0x7FFFFFF0))
    # Through a memory stream (0x20), long enough for the reader to read ahead in place; whole, and cut in a
    # string near its end (a value cut off by the end of the stream is refused, none of its bytes used).
    plan = 0x20
    values = []
    for step in range(120):
        kind = (plan + step) % 6
        values.append([struct.pack("<i", step), struct.pack("<d", step / 4), struct.pack("<i", 2) + "ab".encode("utf-16-le"),
                       struct.pack("<i", 3) + b"\x01\x02\x03", struct.pack("<i", 0), b"\x01"][kind])
    head = bytes([plan]) + struct.pack("<i", 7)
    put("archive_stream", "memory-stream-in-place.bin", head + b"".join(values))
    # Step 114 reads a string (0x20 + 114 is 2 modulo 6): cut in its units.
    put("archive_stream", "memory-stream-cut-in-a-string.bin", head + b"".join(values[:115])[:-3])


# The archive's primitives: little-endian ints and doubles, bools as one byte, strings as a count of UTF-16
# units and the units.
def i32(v):
    return struct.pack("<i", v)


def f64(v):
    return struct.pack("<d", v)


def flag(v):
    return b"\x01" if v else b"\x00"


def text(v):
    return i32(len(v.encode("utf-16-le")) // 2) + v.encode("utf-16-le")


def hole_setup(v):
    """A hole's setup: cost, time, source id, cost text, holder, machine (4+), group (7+)."""
    out = f64(1.0) + f64(2.0) + i32(0) + text("") + text("")
    if v >= 4:
        out += i32(3)
    if v >= 7:
        out += text("")
    return out


def hole_step(v, row=0):
    out = i32(row) + i32(0) + f64(0.5) + f64(-1.0) + f64(0.25) + f64(-1.0) + f64(1e-6) + text("text")
    if v > 3:
        out += i32(5)
    if v >= 14:
        out += i32(0)
    return out


def hole(v, setups=1, setup_count=None, subs=(), sub_count=None, added=0):
    """A hole record of stream version v: id and name, setups, figures, three steps, added steps, flags,
    sub-holes (14+) and the large-hole mark."""
    out = i32(7) + text("Hole 7") + i32(1 if setups else 0)
    if v < 4:
        out += hole_setup(v)
    else:
        out += i32(setups if setup_count is None else setup_count) + hole_setup(v) * setups
    out += flag(False) + flag(True) + f64(1.0) + f64(2.0) + f64(0.01) + f64(0.0) + f64(0.02) + f64(0.0) + f64(0.008)
    out += i32(0) + f64(0.0) + f64(0.0) + f64(-1.0)
    out += hole_step(v) * 3 + i32(added) + hole_step(v, 1) * added
    if v >= 4:
        out += flag(True)
    if v >= 7:
        out += text("") + flag(False) + flag(False) + f64(0.0)
    if v < 14:
        return out
    out += flag(bool(subs) or sub_count is not None) + i32(len(subs) if sub_count is None else sub_count)
    for number, sub in enumerate(subs):
        out += i32(100 + number) + sub
    return out + flag(False)


def pattern(v, ids=(1, 3), members=None, member_kind=3):
    members = [hole(v)] if members is None else members
    out = text("Pattern 1") + i32(50) + f64(0.0) + f64(0.0) + f64(1.0) + i32(len(ids))
    out += b"".join(i32(i) for i in ids) + i32(len(members))
    for number, member in enumerate(members):
        out += i32(member_kind) + member + i32(number + 1)
    return out


def face_pass(v, kind):
    """A facing pass: cost, user cost, time, user time, row ids, text, pass type, machine (4+), depth (7+)."""
    out = f64(1.0) + f64(-1.0) + f64(2.0) + f64(-1.0) + i32(0) + i32(0) + text("text") + i32(kind)
    if v > 3:
        out += i32(5)
    if v >= 7:
        out += f64(0.25)
    return out


def facing(v, face_count=None, extra=1):
    """A facing record of stream version v: setups, figures, name, side, direction, face references (each a
    byte count and bytes), pass level, three passes, added passes, included (14+)."""
    if v < 4:
        out = i32(1) + f64(2.5) + f64(-1.0) + text("2.50") + i32(0) + text("")
    else:
        out = i32(0) + i32(0)
    out += f64(3.0) + f64(4.0) + text("Face 1") + i32(4) + f64(0.0) + f64(0.0) + f64(1.0)
    refs = [b"face:6", b"face:9"]
    out += i32(len(refs) if face_count is None else face_count)
    out += b"".join(i32(len(r)) + r for r in refs)
    out += i32(2) + face_pass(v, 1) + face_pass(v, 2) + face_pass(v, 3) + i32(extra) + face_pass(v, 3) * extra
    if v >= 14:
        out += flag(True)
    return out


def features():
    # The first byte picks the record (bit 0: pattern, else bit 1: facing, else bit 2: milling); then the
    # stream version and the record.
    for v in (3, 7, 15):
        put("feature_record", "hole-v%d.bin" % v, b"\x00" + i32(v) + hole(v))
    put("feature_record", "hole-with-sub-hole-and-step-v15.bin", b"\x00" + i32(15) + hole(15, subs=[hole(15)], added=1))
    put("feature_record", "pattern-v15.bin", b"\x01" + i32(15) + pattern(15))
    put("feature_record", "pattern-unsized-short-reads-v15.bin", b"\xc1" + i32(15) + pattern(15))
    # Counts the stream cannot hold, and kinds no factory makes.
    put("feature_record", "fault-setup-count-beyond-the-stream.bin", b"\x00" + i32(15) + hole(15, setup_count=100000)[:80])
    put("feature_record", "fault-negative-setup-count.bin", b"\x00" + i32(15) + hole(15, setup_count=-1))
    put("feature_record", "fault-sub-hole-count-beyond-the-stream.bin", b"\x00" + i32(15) + hole(15, sub_count=1000))
    put("feature_record", "fault-pattern-id-count-beyond-the-stream.bin", b"\x01" + i32(15) + pattern(15, ids=())[:-40] +
        i32(0x7FFFFFF0))
    put("feature_record", "fault-pattern-member-of-unknown-kind.bin", b"\x01" + i32(15) + pattern(15, member_kind=9))
    # Facing records; their face references name faces this setting does not have (dropped, logged).
    for v in (3, 7, 13, 15):
        put("feature_record", "facing-v%d.bin" % v, b"\x02" + i32(v) + facing(v))
    put("feature_record", "fault-facing-face-count-beyond-the-stream.bin", b"\x02" + i32(15) + facing(15, face_count=1 << 30))
    put("feature_record", "fault-facing-negative-added-passes.bin", b"\x02" + i32(15) + facing(15, extra=-1))


def mill_pass(v, tool, finish):
    """One milling pass: cost, user cost, time, user time, row ids, text, tool type, finish, machine (4+),
    allowance (7+)."""
    out = f64(1.25) + f64(-1.0) + f64(2.5) + f64(-1.0) + i32(0) + i32(0) + text("f") + i32(tool) + i32(finish)
    if v > 3:
        out += i32(3)
    if v >= 7:
        out += f64(-1.0)
    return out


def milling(v, extra=1, extra_count=None, hole_mode=1):
    """A milling record of stream version v: id and name, setups, figures, the six passes, extra passes,
    hole mode with its hole (4+), cut path and user exclusion (7+), body exclusion (8+)."""
    out = i32(6) + text("Pocket 1") + i32(1 if v < 4 else 0)
    out += hole_setup(v) if v < 4 else i32(0)
    out += f64(10.0) + f64(4.0) + f64(0.0) + f64(0.004) + f64(2.4e-5) + i32(2) + flag(False)
    out += f64(0.0) + f64(0.0) + f64(-1.0)
    for finish in (1, 2, 3):
        for tool in (1, 2):
            out += mill_pass(v, tool, finish)
    out += i32(extra if extra_count is None else extra_count) + mill_pass(v, 1, 3) * extra
    if v >= 4:
        out += i32(hole_mode) + flag(True)
        if hole_mode == 2:
            out += hole(v)
    if v >= 7:
        out += text("") + flag(False)
    if v >= 8:
        out += flag(False)
    return out


def milling_features():
    # Bit 2 of the first byte picks the milling record.
    for v in (3, 4, 7, 8):
        put("feature_record", "milling-v%d.bin" % v, b"\x04" + i32(v) + milling(v))
    put("feature_record", "milling-hole-mode-v15.bin", b"\x04" + i32(15) + milling(15, hole_mode=2))
    put("feature_record", "milling-unsized-short-reads-v8.bin", b"\xc4" + i32(8) + milling(8))
    put("feature_record", "fault-milling-pass-count-beyond-the-stream.bin",
        b"\x04" + i32(8) + milling(8, extra=1, extra_count=0x7FFFFFF0))
    put("feature_record", "fault-milling-negative-pass-count.bin", b"\x04" + i32(8) + milling(8, extra=0, extra_count=-1))


def volume_pass(v, finish):
    """One removal-volume pass: cost, user cost, time, user time, row ids, text, finish, machine (4+), cost per
    volume, user cost per volume, user allowance, tool code and the user's row tool code (7+)."""
    out = f64(1.5) + f64(-1.0) + f64(0.5) + f64(-1.0) + i32(0) + i32(0) + text("v") + i32(finish)
    if v > 3:
        out += i32(2)
    if v >= 7:
        out += f64(1e6) + f64(0.0) + f64(0.0) + i32(0) + i32(7)
    return out


def volume(v, face_count=0, body_size=0, body_bytes=b"", extra=0, extra_count=None, linked=False):
    """A removal volume record of stream version v: setups, figures, name, number, direction, face references,
    pass level, the kept host body (4+), the three passes, the drilling pass (7+), extra passes, the body flag,
    link, cost-per-volume choices, offset faces and inclusion (7+)."""
    out = i32(0) + i32(0) + f64(3.0) + f64(1.0) + f64(2e-6) + text("Volume 1") + i32(1) + f64(0.0) * 3
    out += i32(face_count) + i32(1)
    if v >= 4:
        out += b"MRVB" + struct.pack("<I", body_size) + body_bytes
    for finish in (1, 2, 3):
        out += volume_pass(v, finish)
    if v >= 7:
        out += volume_pass(v, 1)
    out += i32(extra if extra_count is None else extra_count) + volume_pass(v, 3) * extra
    out += flag(False)
    if v >= 7:
        out += i32(2 if linked else 1) + flag(linked)
        if linked:
            out += text("Slot 1")
        out += i32(0) * 3 + i32(0) + i32(7) + i32(0) + flag(True)
    return out


def volume_features():
    # Bit 4 of the first byte picks the removal volume record.
    for v in (6, 7):
        put("feature_record", "volume-v%d.bin" % v, b"\x10" + i32(v) + volume(v))
    put("feature_record", "volume-linked-extra-pass-v7.bin", b"\x10" + i32(7) + volume(7, extra=1, linked=True))
    put("feature_record", "fault-volume-face-count-beyond-the-stream.bin",
        b"\x10" + i32(7) + volume(7, face_count=1 << 30))
    put("feature_record", "fault-volume-body-beyond-the-stream.bin", b"\x10" + i32(7) + volume(7, body_size=1 << 20))
    put("feature_record", "fault-volume-negative-pass-count.bin", b"\x10" + i32(7) + volume(7, extra_count=-1))


def machined_body(v, operations=(), stock_type=1, imported_index=-1):
    """A machined body's record with empty feature lists, setups and groups, no pictures and no baseline;
    `operations` are custom operation kind keys (their records follow nothing)."""
    out = text("Body 1") + text("") + i32(0)
    out += i32(0) * 3 + text("") + i32(0) + text("") * 3 + f64(-1.0) + f64(0.0) + f64(0.0) + flag(0) * 3
    out += flag(1) + i32(0)  # setup-group names: start at one, no prefixes
    if v >= 12:
        out += flag(0)
    out += i32(len(operations)) + b"".join(i32(k) for k in operations)
    lists = 9 + (v >= 7) + (v >= 4) + (v >= 7)
    out += i32(0) * lists + i32(0) * 4 + (i32(0) * 2 if v >= 7 else b"")
    out += i32(0) * 2  # no pictures
    out += f64(0.0) + f64(-1.0) + f64(0.0) * 4 + f64(0.1) + f64(0.0) + i32(0) + flag(0) + flag(0)
    if v < 5:
        out += i32(100) + i32(10) + flag(0)
    out += flag(1) + f64(0.0) + f64(-1.0) + flag(0) + f64(-1.0) + f64(-1.0)
    out += i32(stock_type) + i32(-1) + flag(0) + flag(0) + f64(0.0) * 9 + f64(0.0) * 2 + i32(0)
    out += flag(0) * 4 + flag(0)  # shown flags, updated, no baseline
    if v >= 4:
        out += i32(0) + f64(0.0) * 3
    if v >= 5:
        out += i32(1)
    if v >= 7:
        out += flag(0) + (flag(0) if v >= 8 else i32(0) * 2)
        out += i32(imported_index) + i32(-1) + f64(-1.0) + i32(0) + f64(1e308) * 2 + i32(0x7FFFFFFF) + flag(0)
        out += i32(1) + i32(-1) + f64(-1.0) + (f64(2.0) if imported_index != -1 else b"")
    if v >= 9:
        out += flag(0)
    if v >= 11:
        out += flag(0) + text("") + text("") + i32(0) + i32(0) + text("Saved costing data:") + text("Volume:")
        out += f64(0.0) * 4
    if v >= 10:
        out += i32(100) + i32(100)
    if v >= 11:
        out += text("") + i32(0) + i32(1)
    if v >= 12:
        out += i32(0) + i32(0) + text("") + f64(0.0) + text("") + f64(0.0) + i32(0) * 4 + f64(0.0)
    if v >= 14:
        out += i32(0) + flag(0) + f64(0.0) * 9 + i32(0) + i32(0) + flag(0)
    return out


def machined_bodies():
    for v in (3, 7, 15):
        put("feature_record", "machined-body-v%d.bin" % v, b"\x08" + i32(v) + machined_body(v))
    put("feature_record", "machined-body-imported-value-v15.bin", b"\x08" + i32(15) + machined_body(15, imported_index=2))
    put("feature_record", "machined-body-unsized-short-reads-v15.bin", b"\xc8" + i32(15) + machined_body(15))
    put("feature_record", "fault-machined-body-unknown-operation-kind.bin",
        b"\x08" + i32(15) + machined_body(15, operations=(42,)))
    put("feature_record", "fault-machined-body-custom-stock-v15.bin", b"\x08" + i32(15) + machined_body(15, stock_type=5))


def machined_body_lists():
    """Machined body records of version 15 whose twelve feature lists hold something: the record's items
    before the lists as machined_body writes them, then the lists, then the rest of its record."""
    head = (text("Body 1") + text("") + i32(0) + i32(0) * 3 + text("") + i32(0) + text("") * 3 + f64(-1.0) +
            f64(0.0) * 2 + flag(0) * 3 + flag(1) + i32(0) + flag(0) + i32(0))
    body = machined_body(15)
    assert body.startswith(head + i32(0) * 12)

    def with_lists(lists):
        return b"\x08" + i32(15) + head + lists + body[len(head) + 12 * 4:]
    # A hole behind a stored kind the hole list does not use (read as a hole all the same).
    put("feature_record", "machined-body-hole-v15.bin", with_lists(i32(0) + i32(1) + i32(42) + hole(15) + i32(0) * 10))
    # A formed feature of a kind no factory makes, and a hole count the stream cannot hold.
    put("feature_record", "fault-machined-body-unknown-formed-kind.bin",
        with_lists(i32(0) * 11 + i32(1) + i32(77) + text("Formed 1")))
    put("feature_record", "fault-machined-body-hole-count-beyond-the-stream.bin",
        with_lists(i32(0) + i32(0x7FFFFFF0) + i32(0) * 10))


def baseline_common(first_picture=i32(0)):
    """The block both part baselines begin with (version 15): pictures, figures, template values, the stock
    material and the show-detailed flag."""
    out = first_picture + i32(0) + f64(120.0) + f64(40.0) + f64(70.0) + f64(10.0) + i32(100) + i32(10)
    out += flag(1) + flag(0) + flag(0) + i32(0) + f64(3.5) + f64(60.0) + f64(2.0)
    out += text("C:\\Templates\\block.mrvctm") + text("USD") + i32(0) + i32(1) + i32(1) + i32(0)
    out += i32(1) + i32(8) + i32(0) + text("") + i32(0) + text("Steel") + text("") + text("1020") + f64(-1.0) + \
        f64(2.0) + f64(7850.0) + flag(0) * 3
    return out + flag(1)


def machined_baseline(lists=None, first_picture=i32(0)):
    """A machined body's baseline record: the common block, costing kind, stock box and cylinder values, the
    reference name, the stock size, then its thirteen lists and the no-cost names (empty unless given)."""
    out = baseline_common(first_picture) + i32(1) + b"".join(f64(x) for x in range(9)) + text("Cut-List-Item1")
    out += f64(0.1) + f64(0.2) + f64(0.3)
    return out + (i32(0) * 14 if lists is None else lists)


def general_baseline(lists=None):
    """A general body's baseline record: the common block, process value, structural texts, molded and
    additive settings, the cost method, then its eleven lists and the no-cost names (empty unless given)."""
    out = baseline_common() + f64(-1.0) + text("iso") + text("square tube") + text("40 x 40 x 2")
    out += i32(0) + i32(1) + f64(2.0) + f64(30.0) + f64(5000.0) + f64(0.05) + flag(0)
    out += i32(2) + f64(0.0) * 5 + i32(1)
    return out + (i32(0) * 12 if lists is None else lists)


def machining_body_records():
    """The machined body record fixtures of the engine tests (annotated hex), and damage built on the golden
    record: each seed is a manners byte, then the stream."""
    folder = os.path.join(src, "engine", "tests", "data", "machining-body-records")

    def fixture(name):
        with open(os.path.join(folder, name)) as f:
            return bytes.fromhex(" ".join(line.split("#")[0] for line in f))
    golden = fixture("body-v15-full.hex")
    put("machining_body_record", "body-v15-full.bin", b"\x00" + golden)
    put("machining_body_record", "body-v15-full-unsized-short-reads.bin", b"\xc0" + golden)
    put("machining_body_record", "body-v16-full.bin", b"\x00" + fixture("body-v16-full.hex"))
    v19 = fixture("body-v19-full.hex")
    put("machining_body_record", "body-v19-full.bin", b"\x00" + v19)
    # Cut inside the tool option and rate that end the record.
    put("machining_body_record", "damaged-v19-cut-in-the-tool-option.bin", b"\x00" + v19[:-10])
    # Format 20 ends with whether the user picked the material; a stream cut just before it.
    v20 = fixture("body-v20-full.hex")
    put("machining_body_record", "body-v20-full.bin", b"\x00" + v20)
    put("machining_body_record", "damaged-v20-cut-before-the-material-pick.bin", b"\x00" + v20[:-1])
    for v in (4, 7, 11, 14):
        put("machining_body_record", "body-v%d.bin" % v, b"\x00" + fixture("body-v%d.hex" % v))
    legacy = fixture("body-legacy-v6.hex")
    put("machining_body_record", "body-legacy-v6.bin", b"\x01" + legacy)
    put("machining_body_record", "damaged-legacy-cut-in-the-setups.bin", b"\x01" + legacy[:legacy.index(text("Fixture"))])
    copy = golden.index(text("block.mrvctm")) + 28
    junk = b"SQLite format 3\x00 but not a template"
    put("machining_body_record", "damaged-template-bytes-not-a-database.bin",
        b"\x00" + golden[:copy] + i32(len(junk)) + junk + golden[copy + 4:])
    keyed = golden.index(b"\x01" + i32(0) + i32(0) + i32(3)) + 1
    put("machining_body_record", "damaged-keyed-object-entry.bin",
        b"\x00" + golden[:keyed] + i32(1) + i32(5) + i32(9) + golden[keyed + 4:])
    put("machining_body_record", "damaged-cut-in-the-setup-groups.bin",
        b"\x00" + golden[:golden.index(text("Library setups")) + 10])
    # The baseline flag (after items 55-56, before the feature count 6) with a baseline record behind it.
    flag_at = golden.index(b"\x01\x00\x01\x01\x00\x06\x00\x00\x00") + 4

    def with_baseline(record):
        return b"\x00" + golden[:flag_at] + b"\x01" + record + golden[flag_at + 1:]
    put("machining_body_record", "body-v15-with-baseline.bin", with_baseline(machined_baseline()))
    put("machining_body_record", "damaged-machined-baseline-negative-row-count.bin",
        with_baseline(machined_baseline(lists=i32(0) + i32(-1))))
    put("machining_body_record", "damaged-machined-baseline-row-count-beyond-the-stream.bin",
        with_baseline(machined_baseline(lists=i32(0) * 6 + i32(1 << 26))))
    put("machining_body_record", "damaged-machined-baseline-picture-beyond-the-stream.bin",
        with_baseline(machined_baseline(first_picture=i32(0x7FFFFFF0))))


# The other body records of the machining_body_record target: bits 1-3 of the first byte pick the reader
# (1 sheet-metal body, 2 cast, 3 plastic, 4 the sheet-metal template information, 5 one cut path, 6 the
# part's custom operation definitions), bit 0 its variant (legacy body, cut path of edited entities).
def pid(data):
    return i32(len(data)) + data


def sheet_feature(v, kind, number):
    """A bend (1), hem (2) or punch (3): name, operation, user cost, persistent id, then each kind's gated items."""
    out = text("Feature %d" % number) + i32(3) + f64(-1.0) + pid(bytes([kind, number]))
    if kind == 2:
        out += i32(2)
    if v > 2:
        out += text("Press brake") + f64(1.5)
    if kind == 1:
        out += (i32(-1) + flag(False) if v > 6 else b"") + (flag(False) if v > 13 else b"")
    elif kind == 2:
        out += i32(-1) + flag(False) if v > 5 else b""
    else:
        out += flag(False) + i32(-1) if v > 5 else b""
    return out


def host_body_blob():
    """The first body of the sheet-metal sample as the host's modeller saves a body: "MRVB", the size, the XML."""
    with zipfile.ZipFile(os.path.join(src, "resources", "samples", "sheet-metal-bracket.mrvprt")) as z:
        model = z.read("model.xml")
    start = model.index(b"<body ")
    end = model.index(b"</body>", start) + len(b"</body>")
    xml = b"<geometry>" + model[start:end] + b"</geometry>"
    return b"MRVB" + struct.pack("<I", len(xml)) + xml


def cut_path(v, edited=False, ids=(b"\x04\x01",), blobs=None, body_count=None, id_count=None):
    """A cut path: name, operation, user cost, length, ids, the stored host bodies (automatic paths only),
    operation name and the gated costs."""
    blobs = [host_body_blob()] if blobs is None else blobs
    out = text("Outline") + i32(1) + f64(-1.0) + f64(0.4)
    out += i32(len(ids) if id_count is None else id_count) + b"".join(pid(i) for i in ids)
    if not edited:
        out += i32(len(blobs) if body_count is None else body_count) + b"".join(i32(len(b)) + b for b in blobs)
    out += text("Laser")
    if v > 2:
        out += f64(2.0)
    if v > 6:
        out += f64(0.25)
    if v > 12:
        out += i32(1)
    if v > 13:
        out += f64(3.0)
    return out


def definitions(v, names=("Paint", "Deburr"), count=None):
    """The custom operation definitions: count, then name, id, distribution, cost, setup cost, kind, unit
    (11+), time (15+)."""
    out = i32(len(names) if count is None else count)
    for number, name in enumerate(names):
        out += text(name) + i32(number + 1) + i32(0) + f64(30.0) + f64(5.0) + i32(0)
        if v >= 11:
            out += i32(1)
        if v >= 15:
            out += f64(0.0)
    return out


def sheet_metal_material():
    return i32(1) + i32(1) + i32(1) + text("Lib") + text("Steel") + text("Mild steel") + text("") + f64(-1.0) + \
        f64(10.0) + f64(7.85) + f64(1.0) + f64(-1.0) + flag(0) * 5


def sheet_metal_area(v):
    return f64(0.0) * 7 + i32(3) + (f64(0.0) if v > 6 else b"")


def sheet_metal_setups(v, legacy=False):
    """One feature setup (kind 8, key 1, linked to the bend from 11), one template setup (kind 10) in the first
    list, one local setup (kind 7)."""
    feature = f64(5.0) + f64(-1.0)
    if v > 2:
        feature += i32(3) + text("Press brake")
    if v > 6:
        feature += text("")
    if v > 13:
        feature += f64(2.0)
    out = i32(1) + i32(8) + i32(1) + feature
    if v >= 11 and not legacy:
        out += flag(True) + pid(bytes([1, 1]))
    out += i32(1) + i32(10) + i32(9) + f64(-1.0) + f64(2.0) + text("Crate") + text("") + (text("") if v >= 7 else b"")
    out += i32(0)
    out += i32(1) + i32(7) + text("Fixture") + f64(4.0) + (text("") if v >= 7 else b"")
    return out


def sheet_metal_baseline(first_picture=None, cut_rows_count=None, cut_row_name=None):
    """The small baseline record of the engine tests (annotated hex) with this file's material and blank
    records in for their lines; optionally the first picture restated (a size, or bytes with their size),
    the cut rows' count or the first cut row's name."""
    with open(os.path.join(src, "engine", "tests", "data", "sheet-metal-baselines", "small-v15.hex")) as f:
        out = b""
        for line in f:
            line = line.rstrip("\n")
            if line == "@material":
                out += sheet_metal_material()
            elif line == "@blank":
                out += sheet_metal_area(15)
            else:
                out += bytes.fromhex(line.split("#")[0])
    pictures = out.index(i32(0) * 3 + sheet_metal_material())
    if isinstance(first_picture, bytes):
        out = out[:pictures] + i32(len(first_picture)) + first_picture + out[pictures + 4:]
    elif first_picture is not None:
        out = out[:pictures] + i32(first_picture) + out[pictures + 4:]
    if cut_rows_count is not None:
        rows = out.index(i32(1) + text("Cut path 1") + text("Laser"))
        out = out[:rows] + i32(cut_rows_count) + out[rows + 4:]
    if cut_row_name is not None:
        out = out.replace(text("Cut path 1"), text(cut_row_name), 1)
    return out


def sheet_metal_body(v, features=None, cut_paths=None, operations=(), baseline=False, fixed_count=0,
                     feature_count=None, baseline_record=b""):
    """A sheet-metal body's record: names, no template copy, material, blank, setup names, features, cut
    paths, setups, custom operations and definitions, figures, ids, pictures, baseline switch, template
    information and the gated tail."""
    features = [(k, sheet_feature(v, k, k)) for k in (1, 2, 3)] if features is None else features
    cut_paths = [cut_path(v)] if cut_paths is None else cut_paths
    out = text("Plate") + text("") + i32(0) + sheet_metal_material() + sheet_metal_area(v) + flag(1) + i32(0)
    out += i32(len(features) if feature_count is None else feature_count)
    out += b"".join(i32(k) + r for k, r in features)
    out += i32(len(cut_paths)) + (flag(False) if v >= 12 else b"") + b"".join(i32(4) + r for r in cut_paths)
    out += sheet_metal_setups(v)
    out += i32(len(operations)) + b"".join(i32(k) for k in operations)
    out += definitions(v, ())
    out += flag(0) + f64(-1.0) + f64(0.0) * 5
    if v < 5:
        out += i32(100) + i32(10) + flag(0)
    out += flag(0) + i32(0) + f64(1e308) * 2 + i32(0x7FFFFFFF) + flag(0) + i32(0) + f64(-1.0)
    out += i32(1) + pid(b"\x09")  # one tracked entity
    out += i32(0) * 2 + flag(0) * 3 + flag(baseline) + baseline_record
    if v >= 1:
        out += i32(3) + text("") + i32(1) + text("Dollar") + text("USD") + i32(0)
    if v >= 5:
        out += i32(0)
    if v > 6:
        out += flag(0)  # no options of its own
    if v >= 10:
        out += i32(100) * 2
    if v >= 12:
        out += i32(-1) + f64(0.0) * 4 + f64(0.0) + i32(0) * 2 + text("") + i32(0) + f64(0.0) + f64(-1.0)
        out += i32(fixed_count) + i32(0)
        if v >= 14:
            out += i32(2)
    return out


def sheet_metal_legacy(v):
    """The record of older documents: id, figures, path, preview switches, markup, quantities, setup names,
    material, blank, features, cut paths, setups, operations, template copy, pictures, flat pattern (2+)."""
    out = pid(b"\x01\x02") + f64(-1.0) + f64(0.0) * 3 + text("") + flag(0) * 2 + f64(0.0) * 2
    out += i32(100) + i32(10) + flag(0) + i32(0) + (flag(0) if v >= 1 else b"")
    out += flag(1) + i32(0) + sheet_metal_material() + sheet_metal_area(v)
    out += i32(1) + i32(1) + sheet_feature(v, 1, 1) + i32(1) + i32(4) + cut_path(v)
    out += sheet_metal_setups(v, legacy=True) + i32(0) + i32(0) + i32(0) * 2
    if v >= 2:
        out += f64(1e308) * 2 + i32(0x7FFFFFFF) + flag(0)
    return out


def process_feature(setup):
    out = i32(4) + text("") + text("cycle") + text("Molding") + f64(12.0) + f64(-1.0) + flag(setup)
    if setup:
        out += f64(-1.0) + text("") + i32(0) + f64(15.0)
    return out


def general_body(v, operations=(), rules=None, baseline=False, feature=True, setup=True, baseline_record=b""):
    """A cast or plastic body's record: the general body's items (numbered in GeneralBody.h) and the molded
    tail with its process feature."""
    out = text("Housing") + text("") + i32(0)
    out += i32(0) * 3 + text("") + i32(0) + text("Aluminium") + text("A356") + text("A356") + f64(-1.0) + f64(2.0) + \
        f64(2680.0) + flag(0) * 3
    out += flag(1) + i32(0)
    out += i32(len(operations)) + b"".join(i32(k) for k in operations)
    out += i32(0) * 4 + i32(0) * 2
    out += f64(-1.0) + f64(0.0) * 3 + f64(0.0) + f64(-1.0) + f64(-1.0) + f64(0.0) * 2
    out += i32(0) + flag(0) * 3 + f64(60.0) + f64(-1.0) + flag(0) + i32(-1) + flag(0) + text("") + pid(b"") + i32(1)
    out += i32(5) + flag(baseline) + baseline_record
    if v >= 10:
        out += i32(100) * 2
    if v >= 12:
        out += i32(1) + text("Rule 1") + flag(True) + i32(1) + text("Paint") if rules is None else rules
    if v >= 14:
        out += i32(0) + i32(0) + flag(0)
    out += i32(1) + i32(0) + f64(0.003) + f64(30.0) + f64(5000.0) + f64(0.05) + flag(0) + f64(-1.0) + flag(feature)
    if feature:
        out += process_feature(setup)
    return out


def other_body_records():
    t = "machining_body_record"
    for v in (4, 11, 15):
        put(t, "sheet-metal-body-v%d.bin" % v, b"\x02" + i32(v) + sheet_metal_body(v))
    put(t, "sheet-metal-body-v15-unsized-short-reads.bin", b"\xc2" + i32(15) + sheet_metal_body(15))
    # Version 18 ends with the quote-only flag, set here so that the read reaches it.
    put(t, "sheet-metal-body-v18-quote-only.bin", b"\x02" + i32(18) + sheet_metal_body(18) + flag(1))
    put(t, "sheet-metal-body-legacy-v2.bin", b"\x03" + i32(2) + sheet_metal_legacy(2))
    put(t, "damaged-sheet-metal-unknown-feature-kind.bin", b"\x02" + i32(15) + sheet_metal_body(15, features=[(9, b"")]))
    put(t, "damaged-sheet-metal-feature-count-beyond-the-stream.bin",
        b"\x02" + i32(15) + sheet_metal_body(15, feature_count=0x7FFFFFF0))
    put(t, "damaged-sheet-metal-unknown-operation-kind.bin", b"\x02" + i32(15) + sheet_metal_body(15, operations=(42,)))
    put(t, "damaged-sheet-metal-stored-baseline.bin", b"\x02" + i32(15) + sheet_metal_body(15, baseline=True))
    # A body with a baseline; the picture that is no JPEG is dropped when no codec reads pictures (the
    # engine tests' cut-at-every-byte case reads it with the codec).
    put(t, "sheet-metal-body-v15-with-baseline.bin",
        b"\x02" + i32(15) + sheet_metal_body(15, baseline=True, baseline_record=sheet_metal_baseline()))
    put(t, "damaged-sheet-metal-baseline-picture-of-gigabytes.bin",
        b"\x02" + i32(15) + sheet_metal_body(15, baseline=True, baseline_record=sheet_metal_baseline(first_picture=0x7FFFFFFF)))
    put(t, "sheet-metal-body-v15-baseline-picture-not-a-jpeg.bin",
        b"\x02" + i32(15) + sheet_metal_body(15, baseline=True, baseline_record=sheet_metal_baseline(first_picture=b"abcd")))
    put(t, "damaged-sheet-metal-baseline-cut-rows-beyond-the-stream.bin",
        b"\x02" + i32(15) + sheet_metal_body(15, baseline=True, baseline_record=sheet_metal_baseline(cut_rows_count=1000000)))
    # A cut row's name longer than the row keeps inline is stored apart from it.
    put(t, "sheet-metal-body-v15-baseline-long-cut-row-name.bin",
        b"\x02" + i32(15) + sheet_metal_body(15, baseline=True,
                                              baseline_record=sheet_metal_baseline(cut_row_name="Cut path along the outer edge of the flange 1")))
    put(t, "damaged-sheet-metal-fixed-cost-count-beyond-the-stream.bin",
        b"\x02" + i32(15) + sheet_metal_body(15, fixed_count=1 << 28))
    body = sheet_metal_body(15)
    put(t, "damaged-sheet-metal-cut-in-the-setups.bin", b"\x02" + i32(15) + body[:body.index(text("Crate")) + 6])
    for name, first in (("cast", b"\x04"), ("plastic", b"\x06")):
        put(t, "%s-body-v15.bin" % name, first + i32(15) + general_body(15))
        put(t, "%s-body-v10.bin" % name, first + i32(10) + general_body(10, setup=False))
    put(t, "plastic-body-v15-without-process.bin", b"\x06" + i32(15) + general_body(15, feature=False))
    put(t, "cast-body-v15-unsized-short-reads.bin", b"\xc4" + i32(15) + general_body(15))
    put(t, "damaged-cast-unknown-operation-kind.bin", b"\x04" + i32(15) + general_body(15, operations=(42,)))
    put(t, "damaged-cast-stored-baseline.bin", b"\x04" + i32(15) + general_body(15, baseline=True))
    put(t, "cast-body-v15-with-baseline.bin",
        b"\x04" + i32(15) + general_body(15, baseline=True, baseline_record=general_baseline()))
    put(t, "damaged-cast-baseline-negative-row-count.bin",
        b"\x04" + i32(15) + general_body(15, baseline=True, baseline_record=general_baseline(lists=i32(0) * 3 + i32(-5))))
    put(t, "damaged-plastic-baseline-cut-in-its-lists.bin",
        b"\x06" + i32(15) + general_body(15, baseline=True, baseline_record=general_baseline(lists=i32(0) * 4 + i32(2))))
    put(t, "damaged-plastic-rule-count-beyond-the-stream.bin",
        b"\x06" + i32(15) + general_body(15, rules=i32(0x7FFFFFF0)))
    put(t, "damaged-cast-cut-in-the-process-feature.bin", b"\x04" + i32(15) + general_body(15)[:-20])
    info = i32(3) + text("Bracket") + i32(1) + text("Dollar") + text("USD") + i32(0)
    put(t, "sheet-metal-information-v15.bin", b"\x08" + i32(15) + info)
    put(t, "damaged-sheet-metal-information-cut-short.bin", b"\x08" + i32(15) + info[:-9])
    # One cut path with the host body its automatic path keeps (12+), one of edited entities (no bodies).
    for v in (11, 15):
        put(t, "cut-path-v%d.bin" % v, b"\x0a" + i32(v) + cut_path(v))
    put(t, "cut-path-edited-v15.bin", b"\x0b" + i32(15) + cut_path(15, edited=True))
    blob = host_body_blob()
    cut = cut_path(15, blobs=[blob])
    at = cut.index(blob)
    # A host body block stating more than the stream holds: refused before its buffer is made.
    put(t, "damaged-cut-path-host-body-cut-short.bin", b"\x0a" + i32(15) + cut[:at - 4] + i32(1 << 23) + blob[:40])
    put(t, "damaged-cut-path-host-body-cut-short-unsized.bin",
        b"\x8a" + i32(15) + cut[:at - 4] + i32(1 << 23) + blob[:40])
    put(t, "damaged-cut-path-host-body-cut-in-its-bytes.bin", b"\x0a" + i32(15) + cut[:at + len(blob) // 2])
    put(t, "cut-path-host-body-not-a-body-v15.bin", b"\x0a" + i32(15) + cut_path(15, blobs=[b"MRVB\xff\xff\xff\x7fjunk"]))
    put(t, "damaged-cut-path-body-count-beyond-the-stream.bin",
        b"\x0a" + i32(15) + cut_path(15, blobs=[], body_count=0x7FFFFFF0))
    put(t, "damaged-cut-path-negative-id-count.bin", b"\x0b" + i32(15) + cut_path(15, edited=True, id_count=-2))
    # The part document's custom operation definitions.
    for v in (10, 11, 15):
        put(t, "definitions-v%d.bin" % v, b"\x0c" + i32(v) + definitions(v))
    put(t, "damaged-definitions-count-beyond-the-stream.bin", b"\x0c" + i32(15) + definitions(15, count=1000))
    put(t, "damaged-definitions-negative-count.bin", b"\x0c" + i32(15) + definitions(15, count=-1))
    put(t, "damaged-definitions-cut-short.bin", b"\x0c" + i32(15) + definitions(15)[:-5])
    put(t, "definitions-v15-unsized-short-reads.bin", b"\xcc" + i32(15) + definitions(15))


def assembly_operation(component_ids=(b"comp-one", b"comp-two"), id_count=None):
    """The record of an assembly operation (kind 10): 1800 s at 60 an hour per component, no setup."""
    out = text("Assemble") + text("") + i32(0) + f64(-1.0) + f64(0.0) + i32(-1) + f64(0.0) + flag(True)
    out += i32(len(component_ids)) + b"".join(i32(len(i)) + i for i in component_ids)
    out += i32(len(component_ids) if id_count is None else id_count) + b"".join(i32(len(i)) + i for i in component_ids)
    out += flag(False) + i32(0)
    return out + i32(29) + f64(1800.0) + f64(60.0) + flag(True)


def stored_configuration(v, bodies=(), template=b"", template_count=None, operations=0, weld_kind=None,
                         records=()):
    """One configuration record as the manager stores it (no version in front); `records` are operations
    as (kind, record) after the `operations` of a kind nobody makes here."""
    out = b""
    for kind, costing, name, total in bodies:
        if v < 6:
            continue
        out += i32(kind) + i32(costing) + text(name) + f64(total)
    names = flag(True) + i32(0)
    out += names + i32(len(template) if template_count is None else template_count) + template + flag(False)
    out += i32(operations + len(records)) + i32(2) * operations + b"".join(i32(k) + r for k, r in records)
    out += f64(20.0) + f64(15.0) + f64(5.0) + f64(0.0) + i32(7) + i32(8) + f64(0.1) + f64(0.2)
    if v < 5:
        out += flag(True)
    out += flag(True) + i32(1) + names + i32(0) * 3
    if v >= 6:
        out += text("C:\\Templates\\single.mrvctc")
    if v >= 11:
        out += i32(0) if weld_kind is None else i32(1) + i32(weld_kind) + i32(0)
    if v >= 12:
        out += b"".join(f64(x) for x in (1.5, 2.5, 3.5, 4.5, 99.0, -1.0)) + text("D:\\stored.mrvctc")
    return out


def stored_part(bodies):
    """A part of version 15 with one configuration (id 3) of the given bodies, current."""
    out = i32(15) + text("1-2-2020 3:4:5") + i32(1)
    out += i32(3) + f64(20.0) + i32(len(bodies)) + f64(15.0) + f64(5.0) + text("C:\\Templates\\single.mrvctc")
    out += text("EUR") + flag(True)
    out += i32(3) + i32(len(bodies))
    for kind, costing, name, total in bodies:
        out += i32(kind) + i32(costing) + i32(0) + f64(total) + f64(total) + f64(0.0)
        out += text("body template.mrvctm") + text("Steel") + text("Block") + text("10 x 20") + text("EUR")
    return out + i32(3) + stored_configuration(15, bodies) + i32(3) + flag(False)


def configurations():
    # The first byte picks the read (bit 0: one configuration record; bit 1: a body's property text); then
    # the stream version.
    records = os.path.join(src, "engine", "tests", "data", "config-records")
    for v in (4, 6, 10, 12, 15):
        with open(os.path.join(records, "part-v%d.bin" % v), "rb") as f:
            put("configuration_record", "part-v%d.bin" % v, b"\x00" + f.read())
    put("configuration_record", "part-one-body-v15.bin", b"\x00" + stored_part([(1, 1, "Body A", 20.0)]))
    put("configuration_record", "record-v15.bin", b"\x01" + i32(15) + stored_configuration(15))
    put("configuration_record", "record-unsized-short-reads-v15.bin", b"\xc1" + i32(15) + stored_configuration(15))
    # A referenced document's stored text of one body (bit 1; the kind in bits 2-5): its total and material.
    put("configuration_record", "body-total-text-v15.bin", b"\x02" + stored_part([(1, 1, "Body A", 20.0)]))
    put("configuration_record", "body-material-text-v15.bin", b"\x0e" + stored_part([(1, 1, "Body A", 20.0)]))
    # Kinds no factory makes, counts beyond the stream, bytes that are no database.
    put("configuration_record", "fault-unknown-body-kind.bin", b"\x00" + stored_part([(1, 99, "Body A", 20.0)]))
    put("configuration_record", "fault-unknown-operation-kind.bin", b"\x01" + i32(15) + stored_configuration(15, operations=1))
    put("configuration_record", "fault-weld-kind-without-class.bin", b"\x01" + i32(15) + stored_configuration(15, weld_kind=0))
    put("configuration_record", "fault-unknown-weld-kind.bin", b"\x01" + i32(15) + stored_configuration(15, weld_kind=7))
    # A weld feature list of three that ends inside its first fillet bead.
    whole = stored_configuration(15)
    welds = whole.index(f64(1.5)) - 4
    put("configuration_record", "fault-weld-list-cut-short.bin",
        b"\x01" + i32(15) + whole[:welds] + i32(3) + i32(1) + i32(7) + f64(0.25)[:5])
    put("configuration_record", "fault-template-count-beyond-the-stream.bin",
        b"\x01" + i32(15) + stored_configuration(15, template_count=1000000))
    # A stream that cannot tell its size once bought a buffer of the stored count (30 MB here) up front.
    put("configuration_record", "fault-template-count-beyond-unsized-stream.bin",
        b"\x81" + i32(15) + stored_configuration(15, template_count=30000000))
    # Assembly operations, made by the configuration itself: two read whole, and one whose selected ids are
    # counted past the end of the stream.
    put("configuration_record", "record-assembly-operations-v15.bin",
        b"\x01" + i32(15) + stored_configuration(15, records=[(10, assembly_operation()), (10, assembly_operation(()))]))
    put("configuration_record", "fault-assembly-operation-ids-beyond-the-stream.bin",
        b"\x01" + i32(15) + stored_configuration(15, records=[(10, assembly_operation(id_count=1000000))]))
    put("configuration_record", "fault-template-bytes-no-database.bin",
        b"\x01" + i32(15) + stored_configuration(15, template=b"plain text where a template database belongs, long enough"))


def csv_texts():
    # The first byte picks the format (bit 0: CSV; 0xFF: the text as a block above the size limit).
    put("clipboard_csv", "block.csv", b"\x01" + b"Material,Density\r\nSteel,7.85\r\nAlu,\"2,7\"\r\n")
    put("clipboard_csv", "plain-text.txt", b"\x00" + "one cell \u00e9".encode())
    put("clipboard_csv", "fault-ragged-rows.csv", b"\x01" + b"a,b,c\r\nd\r\n,,,,\ne,f")
    put("clipboard_csv", "fault-quotes.csv", b"\x01" + b'"say ""hi""",x\r\n"a\nb",c\n"a"b,c\r\n"a,b\r\nc')
    put("clipboard_csv", "fault-no-terminating-zero-invalid-utf8.csv", b"\x01" + b"\xff\xfe,\xc3\r\n\xe2\x82")
    put("clipboard_csv", "fault-cells-above-the-limit.csv", b"\x01" + b"," * 200000)
    put("clipboard_csv", "fault-text-above-the-size-limit.csv", b"\xff" + b"a,b\r\n")


def workbook(sheet, strings=(), sheets=1):
    ns = 'xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"'
    rels = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
    listed = "".join('<sheet name="S%d" sheetId="%d" r:id="rId%d"/>' % (n, n, n + 10) for n in range(1, sheets + 1))
    sheet_rels = "".join('<Relationship Id="rId%d" Type="%s/worksheet" Target="worksheets/sheet1.xml"/>' % (n + 10, rels)
                         for n in range(1, sheets + 1))
    entries = [
        ("[Content_Types].xml",
         '<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
         '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
         '<Default Extension="xml" ContentType="application/xml"/>'
         '<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>'
         '<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>'
         '<Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/>'
         '</Types>'),
        ("_rels/.rels",
         '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
         '<Relationship Id="rId1" Type="%s/officeDocument" Target="xl/workbook.xml"/></Relationships>' % rels),
        ("xl/workbook.xml", '<workbook %s xmlns:r="%s"><sheets>%s</sheets></workbook>' % (ns, rels, listed)),
        ("xl/_rels/workbook.xml.rels",
         '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">%s'
         '<Relationship Id="rId3" Type="%s/sharedStrings" Target="sharedStrings.xml"/></Relationships>' % (sheet_rels, rels)),
        ("xl/worksheets/sheet1.xml", "<worksheet %s>%s</worksheet>" % (ns, sheet)),
        ("xl/sharedStrings.xml", "<sst %s>%s</sst>" % (ns, "".join("<si><t>%s</t></si>" % t for t in strings))),
    ]
    return zip_bytes(entries)


def workbooks():
    # The first byte picks the extension: 0 .xlsx, 1 .xlsm, 2 .xls, 3 .csv.
    cells = ('<sheetData><row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c></row>'
             '<row r="2"><c r="A2" t="inlineStr"><is><t>Steel</t></is></c><c r="B2"><v>7.85</v></c></row></sheetData>')
    put("workbook_import", "materials.xlsx", b"\x00" + workbook(cells, ["Material", "Density"]))
    put("workbook_import", "two-sheets.xlsm", b"\x01" + workbook(cells, ["Material", "Density"], sheets=2))
    put("workbook_import", "fault-not-a-zip.xlsx", b"\x00" + b"Material,Density\nSteel,7.85\n")
    put("workbook_import", "fault-binary-xls.xlsx", b"\x00" + bytes([0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1]) + bytes(504))
    put("workbook_import", "fault-binary-xls-by-name.xls", b"\x02" + workbook(cells, ["Material", "Density"]))
    put("workbook_import", "fault-csv-by-name.csv", b"\x03" + b"Material,Density\n")
    put("workbook_import", "fault-row-1048577.xlsx",
        b"\x00" + workbook('<sheetData><row r="1048577"><c r="A1048577"><v>1</v></c></row></sheetData>'))
    put("workbook_import", "fault-shared-string-out-of-range.xlsx",
        b"\x00" + workbook('<sheetData><row r="1"><c r="A1" t="s"><v>5</v></c></row></sheetData>', ["one"]))
    # Rows out of order and one given twice: read sorted, the later row's cells over the earlier's.
    put("workbook_import", "rows-out-of-order.xlsx", b"\x00" + workbook(
        '<sheetData><row r="3"><c r="A3"><v>3</v></c><c r="B3"><v>1</v></c></row>'
        '<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c></row>'
        '<row r="3"><c r="B3"><v>4</v></c></row></sheetData>', ["Material", "Density"]))


def stock_sheet(rows):
    """A sheet of the stock page's export: titles in row 1, then one row per stock from column B."""
    def cell(ref, value):
        return '<c r="%s" t="inlineStr"><is><t>%s</t></is></c>' % (ref, value)
    titles = ["Class", "Material", "User name", "Stock form", "Thickness", "Cost"]
    out = ""
    for number, row in enumerate([titles] + rows, start=1):
        out += '<row r="%d">%s</row>' % (number, "".join(cell("%s%d" % ("BCDEFG"[i], number), v)
                                                           for i, v in enumerate(row) if v != ""))
    return "<sheetData>%s</sheetData>" % out


def editor_workbook_imports():
    # The first byte: bits 0-1 the extension (.xlsx, .xlsm, .xls, .csv), the rest the sheet chosen (0 cancels).
    rows = [["Steel", "Steel 1", "Steel 1", "Block", "", "9"], ["Steel", "Steel 2", "Steel 2", "Cylinder", "", "2"],
            ["Steel", "Steel 2", "Steel 2", "Cylinder", "", "2.5"], ["Steel", "Steel 1", "Steel 1", "Plate", "2", "12"],
            ["Steel", "Steel 1", "Steel 1", "Pyramid", "", "1"], ["Steel", "Steel 2", "Steel 2", "Block", "", "cheap"]]
    put("editor_workbook_import", "update-and-add.xlsx", b"\x00" + workbook(stock_sheet(rows)))
    put("editor_workbook_import", "plates-case-folded.xlsx", b"\x00" + workbook(stock_sheet(
        [["steel", "STEEL 1", "Steel 1", "plate", "0", "3"], ["LibB steel", "Soft 1", "Soft 1", "Block", "", "-1"],
         ["Alu", "Alu T", "Alu T", "Cylinder", "", "1e308"], ["Steel", "Steel 1", "Steel 1", "Plate", "2.0", "10"]])))
    put("editor_workbook_import", "second-of-two-sheets.xlsm", b"\x09" + workbook(stock_sheet(rows), sheets=2))
    put("editor_workbook_import", "cancelled-sheet-choice.xlsx", b"\x00" + workbook(stock_sheet(rows), sheets=2))
    put("editor_workbook_import", "not-a-zip.xlsx", b"\x00" + b"Class,Material\nSteel,Steel 1\n")
    put("editor_workbook_import", "csv-by-name.csv", b"\x03" + b"Class,Material\n")
    put("editor_workbook_import", "shared-string-out-of-range.xlsx",
        b"\x00" + workbook('<sheetData><row r="2"><c r="B2" t="s"><v>5</v></c></row></sheetData>', ["one"]))


def rule_row(row_id, count, types, names, values):
    return (struct.pack("<iii", row_id, count, types) + names.encode("utf-16-le") + b"\0\0" +
            values.encode("utf-16-le"))


def rule_parameters():
    put("rule_parameters", "block-allowances.bin", rule_row(7, 6, 244444, "Op;Xm;Xp;Ym;Yp;Z", "Mill;1;1;2;2;0.5"))
    put("rule_parameters", "weight-range.bin", rule_row(3, 3, 224, "Min;Max;Op", "0;12.5;Laser"))
    put("rule_parameters", "fault-empty-pieces.bin", rule_row(1, 3, 224, ";;a;;", "1;;;2"))
    put("rule_parameters", "fault-count-above-six.bin", rule_row(1, 40, 2222222222 % 2**31, "a;b", "1;2;3;4;5;6;7;8"))
    put("rule_parameters", "negative-count-and-type.bin", rule_row(-5, -3, -244, "a", "1"))
    put("rule_parameters", "odd-byte-count.bin", rule_row(1, 2, 24, "a;b", "1;2") + b"\x41")


def assembly_manager(v, configurations, current=True, baseline=False):
    """The assembly configuration manager's record behind the version word; each configuration record is the
    engine tests' double: a marker, the total and the name."""
    out = i32(v) + i32(len(configurations))
    if v >= 12:
        out += text("05-06-2026 07:08:09")
        for cid, total in configurations:
            out += i32(cid) + f64(total) + f64(total / 4) + f64(total / 2) + text("C:\\T\\assembly.mrvctc") + text("EUR")
    for cid, total in configurations:
        out += i32(cid) + i32(0x41434647) + f64(total) + text("Default")
    out += flag(current) + (i32(configurations[0][0]) if current else b"")
    return out + flag(baseline)


def assembly_records():
    put("assembly_record", "two-configurations-v15.bin", b"\x00" + assembly_manager(15, [(1, 250.0), (3, 12.5)]))
    put("assembly_record", "no-current-v11.bin", b"\x00" + assembly_manager(11, [(0, 4.0)], current=False))
    put("assembly_record", "unsized-short-reads-v15.bin", b"\xc0" + assembly_manager(15, [(1, 250.0)]))
    put("assembly_record", "total-text-v15.bin", b"\x01" + assembly_manager(15, [(1, 250.0), (1, 3.0)]))
    put("assembly_record", "date-text-v15.bin", b"\x1d" + assembly_manager(15, [(1, 250.0)]))
    put("assembly_record", "fault-baseline-without-maker.bin", b"\x00" + assembly_manager(15, [(1, 1.0)], baseline=True))
    put("assembly_record", "fault-count-beyond-stream.bin", b"\x00" + i32(15) + i32(0x7FFFFFF0))


def assembly_baseline(v):
    """An assembly baseline as the manager's record holds it after its flag: fifteen values, six component
    row lists, custom operation rows (kind last), setups, the most expensive parts, weld and fillet beads
    (cost before size), excluded part keys and, from version 15, the assembly operation rows."""
    def component(name, kind, group):
        return (text(name) + i32(kind) + f64(12.5) + f64(25.0) + text("shop.mrvctm") + text("Machining") + i32(2)
                + i32(group) + i32(1))
    out = f64(321.5) + f64(100.25) + f64(150.0) + f64(21.5) + i32(40) + i32(8) + f64(0.0) + flag(True)
    out += f64(3.5) + f64(4.25) + text("gearbox.mrvctc") + f64(9.75) + f64(200.0) + f64(90.0) + f64(10.0)
    out += i32(1) + component("Block [Default]", 1, 0) + i32(0) * 4 + i32(1) + component("Frame [Default]", -1, 2)
    out += i32(1) + text("name") + f64(4.5) + i32(3) + f64(-1.0) + i32(2)
    out += i32(1) + text("Fixture") + f64(1.5) + f64(0.0)
    out += i32(1) + text("Block") + text("Default") + f64(40.0) + f64(10.0) + f64(25.0) + f64(5.0)
    out += i32(1) + text("Bead 1") + text("Weld Bead") + f64(3.5) + f64(250.0) + i32(0)
    out += i32(1) + text("Cover [Default]")
    if v >= 15:
        out += i32(1) + text("Final assembly") + f64(7.0) + i32(1) + f64(-1.0) + i32(10)
    return out


def assembly_baselines():
    for v in (14, 15):
        record = assembly_manager(v, [(1, 250.0)], baseline=True) + assembly_baseline(v)
        put("assembly_record", "baseline-v%d.bin" % v, b"\x00" + record)
    whole = assembly_manager(15, [(1, 250.0)], baseline=True) + assembly_baseline(15)
    put("assembly_record", "fault-baseline-cut-short.bin", b"\x00" + whole[:-30])


def materials():
    with open(os.path.join(src, "resources", "materials", "Shop Stock.mrvmat"), "rb") as f:
        put("material_database", "shop-stock.mrvmat", f.read())


W_NS = ('xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" '
        'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"')


def word_package(body, template=False, styles=True, document=True):
    main = ("application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml" if template else
            "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml")
    types = ('<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/'
             'content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.'
             'relationships+xml"/><Default Extension="xml" ContentType="application/xml"/>'
             '<Override PartName="/word/document.xml" ContentType="' + main + '"/>'
             '<Override PartName="/word/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.'
             'wordprocessingml.styles+xml"/></Types>')
    rels = ('<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/'
            '2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/'
            '2006/relationships/officeDocument" Target="word/document.xml"/></Relationships>')
    doc_rels = ('<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/'
                'package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/'
                'officeDocument/2006/relationships/styles" Target="styles.xml"/></Relationships>')
    entries = [("[Content_Types].xml", types), ("_rels/.rels", rels)]
    if document:
        entries.append(("word/document.xml", '<w:document ' + W_NS + '><w:body>' + body +
                        '<w:sectPr><w:pgSz w:w="11906" w:h="16838"/></w:sectPr></w:body></w:document>'))
        entries.append(("word/_rels/document.xml.rels", doc_rels))
    if styles:
        entries.append(("word/styles.xml", '<w:styles ' + W_NS.split(' ')[0] + '><w:style w:type="table" '
                        'w:default="1" w:styleId="Grid"><w:name w:val="Grid"/></w:style></w:styles>'))
    return zip_bytes(entries)


def word_documents():
    table = ('<w:tbl><w:tr><w:tc><w:p><w:r><w:t>&lt;PartName/&gt;</w:t></w:r></w:p></w:tc>'
             '<w:tc><w:p><w:r><w:t>&lt;Cost/&gt;</w:t></w:r></w:p></w:tc></w:tr></w:tbl>')
    put("word_document", "report.docx", word_package(
        '<w:p><w:r><w:t>Report &lt;Name/&gt;</w:t></w:r><w:bookmarkStart w:id="1" w:name="b"/></w:p>' + table +
        '<w:p><w:bookmarkEnd w:id="1"/></w:p>'))
    put("word_document", "template.dotx", word_package('<w:p><w:r><w:t>&lt;Ta</w:t></w:r><w:r><w:t>g/&gt;</w:t>'
                                                        '</w:r></w:p>' + table, template=True))
    put("word_document", "empty-body.docx", word_package(""))
    put("word_document", "fault-no-document-part.docx", word_package("", document=False))
    put("word_document", "fault-not-a-zip.docx", b"<w:document/>")
    put("word_document", "fault-unclosed-body.docx", zip_bytes([("word/document.xml", "<w:document " + W_NS +
                                                                  "><w:body><w:p>")]))


def online_listings():
    # First byte: 0 a manufacturer listing, 1 a template listing, 2 the credentials file.
    def maker(i, name, site):
        return '{"kind":"m","id":"%s","name":"%s","country":"x","webaddress":"%s"}' % (i, name, site)

    def template(name, file, url):
        return ('{"kind":"t","name":"%s","a":"1","b":"2","c":"3","file":"%s","url":"%s"}' % (name, file, url))

    good = template("Steel 2mm", "steel.mrvcts", "https://h/steel")
    put("online_listing", "makers.bin", b"\0" + ("[" + maker("17", "Acme Sheet", "https://acme.example/") + "," +
                                                 maker("18", "", "x") + "]").encode())
    put("online_listing", "makers-in-object.bin", b"\0" + ('{"data":[' + maker(1, "B", "https://b/") + "]}").encode())
    put("online_listing", "templates.bin", b"\1" + ("[" + good + ',{"kind":"t","name":"Short"},' +
                                                    template("Other", "other.zip", "https://h/o") + "," +
                                                    template("Steel 2mm", "b.MRVCTS", "https://h/b") + "]").encode())
    put("online_listing", "template-names.bin", b"\1" + ("[" + template("../../evil", "a.mrvcts", "https://h/1") + "," +
                                                         template("/etc/passwd", "b.mrvcts", "https://h/2") + "," +
                                                         template("..\\\\win\\\\x", "c.mrvcts", "https://h/3") + "," +
                                                         template(".hidden", "d.mrvcts", "https://h/4") + "," +
                                                         template("n" * 300, "e.mrvcts", "https://h/5") + "]").encode())
    put("online_listing", "bad-utf8.bin", b"\1[" + template("Bad\xc3(", "bad.mrvcts", "https://h/b").encode("latin-1") +
        b"," + good.encode() + b"]")
    put("online_listing", "not-json.bin", b"\1<html>maintenance</html>")
    put("online_listing", "no-list.bin", b"\0{\"error\":\"none\"}")
    put("online_listing", "credentials.bin", b"\2# service\nsign = abc\nclientId=42\n\n")
    put("online_listing", "credentials-unknown.bin", b"\2sign=abc\npassword=x\n")
    put("online_listing", "credentials-control.bin", b"\2clientId=a\x01b\n")
    put("online_listing", "credentials-large.bin", b"\2" + b"#" * 5000)


def online_replies():
    # First byte: 0 the manufacturer listing, 1 a template listing, 2 a template file download; then the
    # answer as the server sends it, and after "\n#next#\n" the answer to a followed redirect.
    def answer(status, headers, body):
        head = "HTTP/1.1 %s\r\n" % status + "".join("%s\r\n" % h for h in headers) + "\r\n"
        return head.encode() + body

    makers = b'[{"kind":"m","id":"17","name":"Acme Sheet","country":"x","webaddress":"https://acme.example/"}]'
    listing = (b'[{"kind":"t","name":"Steel 2mm","a":"1","b":"2","c":"3","file":"steel.mrvcts",'
               b'"url":"https://templates.example/f/steel"}]')
    sized = lambda body: ["Content-Type: application/json", "Content-Length: %d" % len(body)]
    put("online_reply", "makers.bin", b"\0" + answer("200 OK", sized(makers), makers))
    put("online_reply", "templates-chunked.bin", b"\1" + answer("200 OK", ["Transfer-Encoding: chunked"],
        b"%x\r\n" % len(listing) + listing + b"\r\n0\r\n\r\n"))
    put("online_reply", "file.bin", b"\2" + answer("200 OK", ["Content-Length: 8"], b"SQLite f"))
    put("online_reply", "file-short.bin", b"\2" + answer("200 OK", ["Content-Length: 100"], b"SQLite f"))
    put("online_reply", "file-unsized.bin", b"\2" + answer("200 OK", ["Connection: close"], b"abc"))
    put("online_reply", "interim.bin", b"\0" + answer("100 Continue", [], b"") + answer("200 OK", sized(makers), makers))
    put("online_reply", "unauthorized.bin", b"\1" + answer("401 Unauthorized", ["Content-Length: 0"], b""))
    put("online_reply", "not-found.bin", b"\2" + answer("404 Not Found", ["Content-Length: 3"], b"no!"))
    put("online_reply", "redirect.bin", b"\1" + answer("302 Found", ["Location: /api/list2", "Content-Length: 0"], b"") +
        b"\n#next#\n" + answer("200 OK", sized(listing), listing))
    put("online_reply", "redirect-file.bin", b"\2" + answer("301 Moved", ["Location: https://templates.example/f/x",
        "Content-Length: 0"], b"") + b"\n#next#\n" + answer("200 OK", ["Content-Length: 4"], b"data"))
    put("online_reply", "redirect-http.bin", b"\1" + answer("302 Found", ["Location: http://templates.example/x",
        "Content-Length: 0"], b""))
    put("online_reply", "redirect-other-host.bin", b"\1" + answer("302 Found", ["Location: https://evil.example/x",
        "Content-Length: 0"], b""))
    put("online_reply", "redirect-twice.bin", b"\0" + answer("302 Found", ["Location: /a", "Content-Length: 0"], b"") +
        b"\n#next#\n" + answer("303 See Other", ["Location: /b", "Content-Length: 0"], b""))
    put("online_reply", "refresh-body.bin", b"\0" + answer("200 OK", ["Content-Length: 52"],
        b'<meta http-equiv="refresh" content="0; url=/api/x">'))
    put("online_reply", "server-error.bin", b"\0" + answer("503 Service Unavailable", ["Content-Length: 0"], b""))
    put("online_reply", "not-http.bin", b"\0<html>maintenance</html>")
    put("online_reply", "bad-chunk.bin", b"\1" + answer("200 OK", ["Transfer-Encoding: chunked"], b"zz\r\nabc"))
    put("online_reply", "empty.bin", b"\2")


def damaged_templates():
    """A template damaged where the report writers never look: refused on reading with the package check's
    message (once written into the report whole, which the suites refused)."""
    with zipfile.ZipFile(os.path.join(root, "word_document", "template.dotx")) as z:
        parts = [(name, z.read(name)) for name in z.namelist()]
    def variant(change):
        return zip_bytes([entry for entry in (change(name, data) for name, data in parts) if entry is not None])
    put("word_document", "fault-styles-cut-short.dotx",
        variant(lambda n, d: (n, d[: len(d) // 2]) if n == "word/styles.xml" else (n, d)))
    put("word_document", "fault-unused-part-malformed.dotx",
        zip_bytes(parts + [("customXml/item1.xml", b"<a><b></a>")]))
    put("word_document", "fault-no-rels-content-type.dotx",
        variant(lambda n, d: (n, d.replace(b'<Default Extension="rels"', b'<Default Extension="relsx"'))
                if n == "[Content_Types].xml" else (n, d)))
    put("word_document", "fault-styles-removed.dotx", variant(lambda n, d: None if n == "word/styles.xml" else (n, d)))


def bridge_texts():
    """The bridge's shipped text files: the profile-name pairs (first byte 0) and the resource list (1)."""
    pairs = b"ansi inch,ANSI Zoll\r\npipe,Rohr, rund\n,,square tube,Vierkantrohr\nSquare Tube,x\nangle\n*comment,no\n"
    put("bridge_text", "profile-names.txt", b"\0" + pairs)
    put("bridge_text", "profile-names-long-line.txt", b"\0" + pairs + b"x" * 130 + b",too long\nafter,never\n")
    put("bridge_text", "profile-names-no-newline-nul.txt", b"\0a,b\0c\n\xff\xfe,\xc3(")
    with open(os.path.join(src, "resources", "data", "resources", "resources.txt"), "rb") as f:
        resources = f.read()
    put("bridge_text", "resources.txt", b"\1" + resources)
    put("bridge_text", "resources-cut-short.txt", b"\1" + resources[: len(resources) // 2])
    put("bridge_text", "resources-doctype-entity.txt", b'\1<!DOCTYPE r [<!ENTITY e SYSTEM "/etc/passwd">]>'
        b'<resources><resource name="a" filepath="&e;"/><resource name="a" filepath="b"/></resources>')


def office_templates():
    """The shipped part report templates through the report writers: Word (first byte 0), Excel (1), and the
    damaged Word templates the package check refuses."""
    def folder_package(name):
        base = os.path.join(src, "resources", "reports", name)
        entries = []
        for top, _, files in sorted(os.walk(base)):
            for file in sorted(files):
                path = os.path.join(top, file)
                with open(path, "rb") as f:
                    entries.append((os.path.relpath(path, base).replace(os.sep, "/"), f.read()))
        return entries
    word = folder_package("CostingReport_Part.dot")
    excel = folder_package("CostingReport_Part.xlt")
    put("office_template", "part-report.dotx", b"\0" + zip_bytes(word))
    put("office_template", "part-report.xltx", b"\1" + zip_bytes(excel))
    rows = [(n, d.replace(b"&lt;company_address/&gt;", b"&lt;part_rows/&gt;").replace(b"Contact", b"&lt;remove/&gt;"))
            for n, d in excel]
    put("office_template", "table-and-removal.xltx", b"\1" + zip_bytes(rows))
    put("office_template", "fault-unused-part-malformed.xltx",
        b"\1" + zip_bytes(excel + [("customXml/item1.xml", b"<a><b></a>")]))
    put("office_template", "fault-unused-part-malformed.dotx",
        b"\0" + zip_bytes(word + [("customXml/item1.xml", b"<a><b></a>")]))
    put("office_template", "not-a-package.xltx", b"\1PK\3\4 cut short")


def morvane_scripts():
    # The costing scripts of the tests, their private folder made the documents' own and their first
    # document opened by the script; lines that name paths outside it, which the confined session refuses.
    for name in ("gearbox-assembly-report.script", "turned-shaft-stock.script", "choice-boxes.script"):
        with open(os.path.join(src, "tests", "morvane", name), "rb") as script:
            text = script.read().replace(b"@WORK@/", b"")
        first = [line.split(b":", 1)[1].strip() for line in text.splitlines() if line.startswith(b"# document:")]
        put("morvane_script", name, (b"open " + first[0] + b"\n" if first else b"") + text)
    put("morvane_script", "open-edit-save.script",
        b"# a part opened, edited, saved and checked\nopen machined-block.mrvprt\nfeature insert Cut1 Extrude\n"
        b"rebuild\nsave\nwait 0.5\nwindow block.png\nexpect file machined-block.mrvprt\nclose\n")
    put("morvane_script", "assembly-components.script",
        b"open gearbox-assembly.mrvasm\ncomponents resolve\ncomponent add extra turned-shaft.mrvprt\n"
        b"select extra\nkey ctrl+s\ndialog file copy.mrvasm\nanswer yes\nidle\n")
    outside = {"open": b"open ../script/user.script", "open-absolute": b"open /etc/hostname",
               "window": b"window ../outside.png", "expect": b"expect file /etc/hostname",
               "dialog": b"dialog file /tmp/outside.mrvprt", "component": b"component add extra ../../outside.mrvprt"}
    for name, line in outside.items():
        put("morvane_script", "fault-outside-" + name + ".script", b"open gearbox-assembly.mrvasm\n" + line + b"\nsave\n")
    put("morvane_script", "fault-waits-over-budget.script", b"wait 60\nwait 60\nwait 60\n")


def referenced_part_costs():
    # The first byte picks the read (bits 0-1: the part's text, the assembly's text, a body's text, the
    # referenced part reader's three texts) and the kind (bits 2-5, less one); the rest is the stored stream.
    part = stored_part([(1, 1, "Body A", 20.0)])
    two = stored_part([(1, 1, "Body A", 20.0), (1, 1, "Body B", 5.0)])
    put("referenced_part_cost", "part-total-v15.bin", bytes([0 | 1 << 2]) + part)
    put("referenced_part_cost", "part-two-bodies-material-cost-v15.bin", bytes([0 | 2 << 2]) + two)
    put("referenced_part_cost", "body-material-name-v15.bin", bytes([2 | 4 << 2]) + two)
    put("referenced_part_cost", "reader-single-body-v15.bin", bytes([3]) + part)
    put("referenced_part_cost", "assembly-total-v15.bin", bytes([1 | 1 << 2]) + assembly_manager(15, [(3, 250.0)]))
    records = os.path.join(src, "engine", "tests", "data", "config-records")
    for v in (6, 15):
        with open(os.path.join(records, "part-v%d.bin" % v), "rb") as f:
            put("referenced_part_cost", "sample-part-v%d.bin" % v, bytes([0 | 1 << 2]) + f.read())
    put("referenced_part_cost", "fault-cut-in-the-summary.bin", bytes([2 | 1 << 2]) + part[:40])
    put("referenced_part_cost", "fault-count-beyond-stream.bin", bytes([0 | 1 << 2]) + i32(15) + text("d") + i32(0x7FFFFFF0))


if __name__ == "__main__":
    images()
    documents()
    scripts()
    templates(sys.argv[1] if len(sys.argv) > 1 else "/tmp")
    archives()
    materials()
    assembly_records()
    assembly_baselines()
    features()
    milling_features()
    volume_features()
    machined_bodies()
    machined_body_lists()
    machining_body_records()
    other_body_records()
    configurations()
    csv_texts()
    workbooks()
    editor_workbook_imports()
    rule_parameters()
    word_documents()
    damaged_templates()
    online_listings()
    online_replies()
    bridge_texts()
    office_templates()
    morvane_scripts()
    referenced_part_costs()
