#!/usr/bin/env python3
"""Writes the embedded-font fixtures of the document-font tests into the folder given as argument."""
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib.tables._n_a_m_e import NameRecord


def box_glyph():
    pen = TTGlyphPen(None)
    pen.moveTo((100, 0))
    pen.lineTo((100, 700))
    pen.lineTo((500, 700))
    pen.lineTo((500, 0))
    pen.closePath()
    return pen.glyph()


def build(family, extra_families=()):
    order = [".notdef", "A"]
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap({0x41: "A"})
    fb.setupGlyf({name: box_glyph() for name in order})
    fb.setupHorizontalMetrics({name: (600, 100) for name in order})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": family, "styleName": "Regular"})
    fb.setupOS2(sTypoAscender=800, usWinAscent=800, usWinDescent=200)
    fb.setupPost()
    for language, text in extra_families:
        record = NameRecord()
        record.nameID, record.platformID, record.platEncID, record.langID = 1, 3, 1, language
        record.string = text
        fb.font["name"].names.append(record)
    return fb.font


def main(folder):
    build("Pelmora Embedded Unique").save(f"{folder}/doc_unique.ttf")
    # One family spelt with blanks and again in capitals, then a second family.
    build(" Pelmora Twin ", [(0x0804, "Pelmora Second"), (0x0809, "PELMORA TWIN")]).save(f"{folder}/doc_twin.ttf")


if __name__ == "__main__":
    main(sys.argv[1])
