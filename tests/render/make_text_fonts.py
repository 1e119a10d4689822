#!/usr/bin/env python3
"""Writes the small fonts the text rendering tests embed into the folder given as argument.

Every glyph is a rectangle in a 1000-unit em, so a test can tell from a few pixels which
glyph was drawn and where:
  full   x 100..900, y 0..700      left   x 100..400, y 0..700
  right  x 600..900, y 0..700      top    x 100..900, y 400..700
  bottom x 100..900, y 0..300
Advances are 1000 units; ascent 800, descent 200.
"""
import os
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.t2CharStringPen import T2CharStringPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from fixture_fonts import draw_box  # noqa: E402

UPEM = 1000
SHAPES = {
    "full": (100, 0, 900, 700),
    "left": (100, 0, 400, 700),
    "right": (600, 0, 900, 700),
    "top": (100, 400, 900, 700),
    "bottom": (100, 0, 900, 300),
}


def tt_glyph(box):
    pen = TTGlyphPen(None)
    if box:
        draw_box(pen, *box)
    return pen.glyph()


def cff_glyph(box):
    pen = T2CharStringPen(UPEM, None)
    if box:
        draw_box(pen, *box)
    return pen.getCharString()


def finish(fb, order, boxes, family):
    # The left side bearing is the glyph's own left edge, so FreeType keeps the outline in place.
    fb.setupHorizontalMetrics({name: (UPEM, boxes[name][0] if name in boxes else 0) for name in order})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": family, "styleName": "Regular"})
    fb.setupOS2(sTypoAscender=800, sTypoDescender=-200, usWinAscent=800, usWinDescent=200)
    fb.setupPost()


def truetype(order, boxes, cmap, family):
    fb = FontBuilder(UPEM, isTTF=True)
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap(cmap)
    fb.setupGlyf({name: tt_glyph(boxes.get(name)) for name in order})
    finish(fb, order, boxes, family)
    return fb.font


def main(folder):
    # Glyph indexes: 0 .notdef, 1 space, 2 full, 3 left, 4 right, 5 top, 6 bottom.
    order = [".notdef", "space", "full", "left", "right", "top", "bottom"]
    cmap = {0x20: "space", 0x41: "full", 0x42: "left", 0x4E2D: "right", 0x20BB7: "top"}
    truetype(order, SHAPES, cmap, "Fixture Text").save(f"{folder}/text_embedded.ttf")

    # No character map at all: only glyph indexes reach the glyphs.
    font = truetype(order, SHAPES, {}, "Fixture No Cmap")
    del font["cmap"]
    font.save(f"{folder}/text_nocmap.ttf")

    # A bare CFF font whose glyph names carry CIDs in another order than the glyphs:
    # CID 3 is glyph 2 (left), CID 5 is glyph 1 (full), CID 7 is glyph 3 (top).
    cid_order = [".notdef", "cid00005", "cid00003", "cid00007"]
    cid_boxes = {"cid00005": SHAPES["full"], "cid00003": SHAPES["left"], "cid00007": SHAPES["top"]}
    fb = FontBuilder(UPEM, isTTF=False)
    fb.setupGlyphOrder(cid_order)
    fb.setupCharacterMap({})
    fb.setupCFF("FixtureCid", {"FullName": "FixtureCid"},
                {name: cff_glyph(cid_boxes.get(name)) for name in cid_order}, {})
    finish(fb, cid_order, cid_boxes, "Fixture Cid")
    path = f"{folder}/text_cid.otf"
    fb.font.save(path)
    with open(f"{folder}/text_cid.cff", "wb") as out:
        out.write(TTFont(path).getTableData("CFF "))


if __name__ == "__main__":
    main(sys.argv[1])
