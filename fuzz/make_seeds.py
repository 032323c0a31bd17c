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


def materials():
    with open(os.path.join(src, "resources", "materials", "Shop Stock.mrvmat"), "rb") as f:
        put("material_database", "shop-stock.mrvmat", f.read())


if __name__ == "__main__":
    images()
    documents()
    scripts()
    templates(sys.argv[1] if len(sys.argv) > 1 else "/tmp")
    archives()
    materials()
