#!/usr/bin/env python3
"""Writes the small fonts the font tests need into the folder given as argument."""
import os
import struct
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTCollection
from fontTools.ttLib.tables import _g_l_y_f
from fontTools.ttLib.tables._c_m_a_p import CmapSubtable
from fontTools.ttLib.tables._n_a_m_e import NameRecord

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from fixture_fonts import draw_box  # noqa: E402

UPEM = 1000


def box_glyph(left=100, bottom=0, right=500, top=700):
    pen = TTGlyphPen(None)
    draw_box(pen, left, bottom, right, top)
    return pen.glyph()


def raw_glyph(points, on_curve, end_points):
    """A glyph from explicit points, so a contour may start on a control point."""
    glyph = _g_l_y_f.Glyph()
    glyph.coordinates = _g_l_y_f.GlyphCoordinates(points)
    glyph.flags = bytearray(1 if on else 0 for on in on_curve)
    glyph.endPtsOfContours = end_points
    glyph.numberOfContours = len(end_points)
    glyph.program = _g_l_y_f.ttProgram.Program()
    glyph.program.fromBytecode(b"")
    return glyph


def build(glyphs, family, cmap=None, names=None, post_names=False):
    """glyphs: ordered {name: glyph}; cmap: {code: name} for (3,1)/(0,3)."""
    order = list(glyphs)
    fb = FontBuilder(UPEM, isTTF=True)
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap(cmap or {})
    fb.setupGlyf(glyphs)
    glyf = fb.font["glyf"]
    fb.setupHorizontalMetrics({name: (600 if name != "space" else 250, getattr(glyf[name], "xMin", 0))
                               for name in order})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": family, "styleName": "Regular"})
    fb.setupOS2(sTypoAscender=800, usWinAscent=800, usWinDescent=200)
    fb.setupPost(keepGlyphNames=post_names)
    for record in names or []:
        fb.font["name"].names.append(record)
    return fb.font


def subtable(platform, encoding, mapping, fmt=4, language=0):
    table = CmapSubtable.newSubtable(fmt)
    table.platformID = platform
    table.platEncID = encoding
    table.language = language
    table.cmap = mapping
    return table


def name_record(name_id, platform, encoding, language, raw):
    record = NameRecord()
    record.nameID = name_id
    record.platformID = platform
    record.platEncID = encoding
    record.langID = language
    record.string = raw
    return record


def move_name_text_out(path, name_id):
    """Points the text of the entry with the name ID past the end of the name table."""
    with open(path, "r+b") as file:
        data = bytearray(file.read())
        tables = struct.unpack(">H", data[4:6])[0]
        for index in range(tables):
            entry = 12 + 16 * index
            if data[entry:entry + 4] == b"name":
                table = struct.unpack(">I", data[entry + 8:entry + 12])[0]
        count = struct.unpack(">H", data[table + 2:table + 4])[0]
        for index in range(count):
            record = table + 6 + 12 * index
            if struct.unpack(">H", data[record + 6:record + 8])[0] == name_id:
                data[record + 10:record + 12] = struct.pack(">H", 0xFF00)
        file.seek(0)
        file.write(data)


def basic_glyphs(*names):
    glyphs = {".notdef": box_glyph(), "space": TTGlyphPen(None).glyph()}
    for index, name in enumerate(names):
        glyphs[name] = box_glyph(right=200 + 50 * index)
    return glyphs


def main(folder):
    # Symbol font: its only map is (3,0) in the private area at 0xF000.
    font = build(basic_glyphs("sym", "sym2"), "Fixture Symbol")
    font["cmap"].tables = [subtable(3, 0, {0xF041: "sym", 0xF141: "sym2"})]
    font.save(f"{folder}/cmap_symbol.ttf")

    # Macintosh Roman and Windows Unicode maps give the letter A different glyphs.
    font = build(basic_glyphs("macA", "winA"), "Fixture Charmaps")
    font["cmap"].tables = [subtable(1, 0, {0x41: "macA"}, fmt=6), subtable(3, 1, {0x41: "winA"})]
    font.save(f"{folder}/cmap_mac_win.ttf")

    # Two Macintosh Roman maps and nothing else: the later one wins.
    font = build(basic_glyphs("firstA", "secondA"), "Fixture Two Mac")
    font["cmap"].tables = [subtable(1, 0, {0x41: "firstA"}, fmt=6, language=0),
                           subtable(1, 0, {0x41: "secondA"}, fmt=6, language=1)]
    font.save(f"{folder}/cmap_two_mac.ttf")

    # Outlines: a contour made only of control points, and one starting on a control point
    # whose last point is on the curve; one-point contours before and after a box; a glyph
    # outside the BMP.
    glyphs = basic_glyphs("astral")
    glyphs["allOff"] = raw_glyph([(0, 0), (0, 1000), (1000, 1000), (1000, 0)], [False] * 4, [3])
    glyphs["lastOn"] = raw_glyph([(0, 1000), (1000, 1000), (1000, 0), (0, 0)], [False, True, False, True], [3])
    glyphs["lonePoints"] = raw_glyph([(900, 900), (100, 0), (100, 700), (500, 700), (500, 0), (-200, -300)],
                                     [True] * 6, [0, 4, 5])
    font = build(glyphs, "Fixture Outlines", cmap={0x20: "space", 0x41: "allOff", 0x42: "lastOn",
                                                   0x43: "lonePoints", 0x1F600: "astral", 0x20BB7: "astral"})
    font.save(f"{folder}/outlines.ttf")

    # Same structure and length, different mapping: producer subsets share their first bytes.
    for suffix, target in (("a", "g1"), ("b", "g2")):
        font = build(basic_glyphs("g1", "g2"), "Fixture Subset", cmap={0x41: target})
        font.save(f"{folder}/subset_{suffix}.ttf")

    # Glyph names that carry CIDs, and names that do not.
    glyphs = basic_glyphs("cid00123", "C456", "CID", "C12a", "CIDx1", "C123")
    font = build(glyphs, "Fixture Cid", post_names=True)
    font.save(f"{folder}/cid_names.ttf")

    # Name entries in every decoding.
    names = [
        name_record(1, 3, 1, 0x0804, "宋体".encode("utf-16-be")),
        name_record(1, 3, 1, 0x0404, "細明體".encode("utf-16-be")),
        name_record(4, 3, 3, 0x0804, "黑体".encode("gb2312")),
        name_record(6, 3, 3, 0x0804, b"\x00S\x00i\x00m" + "黑".encode("gb2312")),
        name_record(4, 3, 4, 0x0404, "明體".encode("big5")),
        name_record(3, 3, 1, 0x0409, b"\x00A\x00\x00\x00B"),
        name_record(5, 1, 25, 33, "楷体".encode("gb2312")),
        name_record(6, 1, 0, 0, b"Mac\x00Tail"),
        name_record(7, 0, 3, 0, "Uni".encode("utf-16-be") + b"\x00"),
        name_record(8, 3, 10, 0x0409, b"Ucs4\x00x"),
    ]
    font = build(basic_glyphs(), "Fixture Names", names=names)
    font.save(f"{folder}/names.ttf")

    # A collection of two faces: bold italic with a WWS family beside the typographic one, and a
    # WWS face (fsSelection bit 8) that is oblique (bit 9).
    first = build(basic_glyphs("A"), "Fixture Collection", cmap={0x41: "A"},
                  names=[name_record(21, 3, 1, 0x0409, "Fixture WWS".encode("utf-16-be")),
                         name_record(16, 3, 1, 0x0409, "Fixture Typo".encode("utf-16-be"))])
    first["OS/2"].fsSelection = 0x21
    first["head"].macStyle = 0x3
    second = build(basic_glyphs("A"), "Fixture Collection Two", cmap={0x41: "A"},
                   names=[name_record(16, 3, 1, 0x0409, "Fixture Typo Two".encode("utf-16-be")),
                          name_record(21, 3, 1, 0x0409, "Fixture WWS Two".encode("utf-16-be"))])
    second["OS/2"].version = 4
    second["OS/2"].fsSelection = 0x300
    collection = TTCollection()
    collection.fonts = [first, second]
    collection.save(f"{folder}/wws_collection.ttc")

    # Family names FreeType must pick among: Windows ones only in Chinese, Macintosh ones in
    # English and in another language, one of the Unicode platform; an empty entry, and one
    # whose text lies outside the table (patched below), which FreeType drops.
    font = build(basic_glyphs("A"), "Fixture Picks", cmap={0x41: "A"},
                 names=[name_record(1, 3, 1, 0x0804, "挑选".encode("utf-16-be")),
                        name_record(1, 1, 0, 11, b"Fixture Andere"),
                        name_record(1, 1, 0, 0, b"Fixture Mac\xa9"),
                        name_record(1, 0, 3, 0, "Fixture Uni".encode("utf-16-be")),
                        name_record(7, 3, 1, 0x0409, b""),
                        name_record(9, 3, 1, 0x0409, "Outside".encode("utf-16-be"))])
    font["name"].names = [record for record in font["name"].names
                          if not (record.nameID == 1 and record.toUnicode() == "Fixture Picks")]
    path = f"{folder}/name_picks.ttf"
    font.save(path)
    move_name_text_out(path, name_id=9)

    # A TrueType font without its OS/2 table.
    font = build(basic_glyphs("A"), "Fixture No OS2", cmap={0x41: "A"})
    del font["OS/2"]
    font.save(f"{folder}/no_os2.ttf")


if __name__ == "__main__":
    main(sys.argv[1])
