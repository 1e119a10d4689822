#!/usr/bin/env python3
"""Writes the embedded fonts of the text glyph tests into the folder given as argument."""
import os
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from fixture_fonts import draw_box  # noqa: E402

UPEM = 1000
GLYPH_COUNT = 100


def box_glyph(width):
    pen = TTGlyphPen(None)
    draw_box(pen, 100, 0, 100 + width, 700)
    return pen.glyph()


def build(names, cmap, family):
    """100 glyphs after .notdef and space, glyph i a box 100 + 4 i units wide."""
    glyphs = {".notdef": box_glyph(400), "space": TTGlyphPen(None).glyph()}
    for index, name in enumerate(names, start=2):
        glyphs[name] = box_glyph(100 + 4 * index)
    fb = FontBuilder(UPEM, isTTF=True)
    fb.setupGlyphOrder(list(glyphs))
    fb.setupCharacterMap(cmap)
    fb.setupGlyf(glyphs)
    fb.setupHorizontalMetrics({name: (1000, 100) for name in glyphs})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": family, "styleName": "Regular"})
    fb.setupOS2(sTypoAscender=800, usWinAscent=800, usWinDescent=200)
    fb.setupPost(keepGlyphNames=True)
    return fb.font


def main(folder):
    plain = [f"g{i}" for i in range(2, GLYPH_COUNT)]
    # A (U+0041) is glyph 10, B glyph 11, 中 glyph 12, and two characters beyond the BMP
    # that share their high surrogate: U+20BB7 glyph 13, U+20BB8 glyph 14.
    cmap = {0x20: "space", 0x41: "g10", 0x42: "g11", 0x4E2D: "g12", 0x20BB7: "g13", 0x20BB8: "g14"}
    build(plain, cmap, "Glyph Fixture").save(f"{folder}/text_cmap.ttf")

    font = build(plain, cmap, "Glyph Fixture No Map")
    del font["cmap"]
    font.save(f"{folder}/text_nocmap.ttf")

    # Glyph names that carry CIDs: glyph i is named cid(i + 40), so CID 47 is glyph 7.
    font = build([f"cid{i + 40:05d}" for i in range(2, GLYPH_COUNT)], {}, "Glyph Fixture Cid")
    del font["cmap"]
    font.save(f"{folder}/text_cid.ttf")


if __name__ == "__main__":
    main(sys.argv[1])
