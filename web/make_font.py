#!/usr/bin/env python3
"""Makes the page's fonts from Liberation Sans Regular (SIL Open Font License).

    make_font.py LiberationSans-Regular.ttf OUTDIR

Writes OUTDIR/sans.woff2, the face cut down to the characters a box can hold (the
Windows-1252 repertoire), and OUTDIR/sans-condensed.woff2, the same set 87.5 % as
wide: the window's 8-pt face is set semi-condensed, as on the desktop, and a
browser narrows only a face that comes so. Both are renamed "Balistra Sans", as the
licence asks of a modified version of a face with a reserved name.
"""
import os
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

# Windows-1252: ASCII, the Latin-1 upper half, and what 0x80..0x9F hold.
CP1252 = list(range(0x20, 0x7F)) + list(range(0xA0, 0x100)) + [
    0x20AC, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x017D, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x017E, 0x0178]
CONDENSED = 0.875


def cut(source):
    font = TTFont(source)
    options = subset.Options()
    options.flavor = "woff2"
    options.layout_features = ["kern"]
    options.name_IDs = [0, 1, 2, 3, 4, 5, 6]
    options.hinting = False
    options.desubroutinize = True
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=CP1252)
    subsetter.subset(font)
    return font, options


def rename(font, family, stretch):
    name = font["name"]
    full = family if stretch == "" else family + " " + stretch
    for record in name.names:
        if record.nameID in (1, 16):
            record.string = family
        elif record.nameID in (4,):
            record.string = full
        elif record.nameID in (3, 6):
            record.string = full.replace(" ", "")
    name.names = [r for r in name.names if r.nameID != 16 and r.nameID != 17]


def condense(font):
    """Scales every outline, advance and kerning value horizontally."""
    glyf = font["glyf"]
    hmtx = font["hmtx"]
    for glyph_name in font.getGlyphOrder():
        glyph = glyf[glyph_name]
        if glyph.isComposite():
            for component in glyph.components:
                component.x = round(component.x * CONDENSED)
        elif glyph.numberOfContours > 0:
            coordinates = glyph.coordinates
            for i, (x, y) in enumerate(coordinates):
                coordinates[i] = (round(x * CONDENSED), y)
        advance, lsb = hmtx[glyph_name]
        hmtx[glyph_name] = (round(advance * CONDENSED), round(lsb * CONDENSED))
    for glyph_name in font.getGlyphOrder():
        glyf[glyph_name].recalcBounds(glyf)
    if "GPOS" in font:
        for lookup in font["GPOS"].table.LookupList.Lookup:
            for sub in lookup.SubTable:
                scale_pair_adjustments(sub)
    font["OS/2"].usWidthClass = 4
    font["OS/2"].xAvgCharWidth = round(font["OS/2"].xAvgCharWidth * CONDENSED)


def scale_value(value):
    if value is not None and getattr(value, "XAdvance", None):
        value.XAdvance = round(value.XAdvance * CONDENSED)


def scale_pair_adjustments(sub):
    if getattr(sub, "ExtSubTable", None) is not None:
        sub = sub.ExtSubTable
    if getattr(sub, "LookupType", None) != 2 and not hasattr(sub, "PairSet") \
            and not hasattr(sub, "Class1Record"):
        return
    for pair_set in getattr(sub, "PairSet", None) or []:
        for record in pair_set.PairValueRecord:
            scale_value(record.Value1)
            scale_value(record.Value2)
    for class1 in getattr(sub, "Class1Record", None) or []:
        for class2 in class1.Class2Record:
            scale_value(class2.Value1)
            scale_value(class2.Value2)


def main():
    source, outdir = sys.argv[1], sys.argv[2]
    os.makedirs(outdir, exist_ok=True)
    font, options = cut(source)
    rename(font, "Balistra Sans", "")
    subset.save_font(font, os.path.join(outdir, "sans.woff2"), options)
    font, options = cut(source)
    condense(font)
    rename(font, "Balistra Sans", "SemiCondensed")
    subset.save_font(font, os.path.join(outdir, "sans-condensed.woff2"), options)


if __name__ == "__main__":
    main()
