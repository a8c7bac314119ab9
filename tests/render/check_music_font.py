#!/usr/bin/python3
"""Check the generated music font against what the renderer relies on.

Usage: /usr/bin/python3 tests/render/check_music_font.py path/to/ZelkovaA.ttf
Exit status 0 when every check passes; each failure is printed.
"""

import sys

from fontTools.ttLib import TTFont

# Every glyph code the engine's exported tables can hand to text output
# (chord root letters are drawn in the chord text font and are left out).
TABLE_CODES = {
    "single glyphs": "3D 3C 2D 28 29 CC CE CF CD 72 CA A7 CB DA 7E 2C 7B 6C 6A 6D 2F 2E 27 8F 90",
    "codeStdHead": "D6 D7 D8 D9",
    "codeBoxHead": "E5 E4",
    "codeCrossHead": "DB DD",
    "codeSlashHead": "DC",
    "codeDrumHead": "DB DC DD DE DF E0 E1 E2 E3 E4 E5 E6 E7 E8 E9 EA EB EC ED 4C 21",
    "codeUpTail": "BF C0 C1 C2 C3",
    "codeDownTail": "C5 C6 C7 C8 C9",
    "codeRest": "B3 B4 B5 B6 B7 B8 B9 BA BB",
    "codeGraceAdd": "BD BE",
    "codeAcci": "A9 AA AB AC AD",
    "codeNote": "D6 D7 C4 89 92 93 94 95 96 EE",
    "codeTuplet": "7F 80 81 82 83 84 85 86 87 88",
    "codeTime": "30 3B 3A 2B",
    "time digits": "30 31 32 33 34 35 36 37 38 39",
    "codeTrill": "7A 77",
    "codeCoda": "FF 8E 8B 4D",
    "codeSmallDigit": "D0 D1 D2 D3 D4 D5",
    "codeBracket": "3F 46 47 3E CB",
    "codeBrace": "49 48",
    "codeBarLine": "3E 40 41 42 43 44 45",
    "codePedal": "8C 8D 6B",
    "codeSlid": "66 67 68 69",
    "codeBoard": "98 97",
    "codeFr": "A1 A2 A3 A4 A5 A6",
    "codeArc": "9C 9D 9E 9F A0",
    "codeOX": "99 9A 9B",
    "CodeDyn": "F0 F1 F2 F3 F4 F5 F6 F7 F9 FA FB FC FD FE FF",
    "ClefTB": "26 24 25 87 23",
    "MarkTB": "5D 5E 5F 60 61 62 56 57 58 59 5C 65 55 4E 2B 2C 5A 5B 51 52 50 4F 54 53 73 "
              "75 74 76 63 64 7D 7C 77 79 78 68 70 6F 71 7A D0 D1 D2 D3 D4 D5 4B 4A A9 AA AB",
}

failures = []


def check(ok, message):
    if not ok:
        failures.append(message)


def main(path):
    font = TTFont(path)
    glyf, hmtx = font["glyf"], font["hmtx"]
    names = font["name"]
    check(names.getDebugName(1) == "ZelkovaA", "family name is %r" % names.getDebugName(1))
    check(font["head"].unitsPerEm == 1000, "unitsPerEm is %d" % font["head"].unitsPerEm)
    check(hmtx[".notdef"][0] == 0 and glyf[".notdef"].numberOfContours == 0,
          ".notdef must be empty with advance 0")

    sym = font["cmap"].getcmap(3, 0)
    uni = font["cmap"].getcmap(3, 1)
    check(sym is not None, "no (3,0) symbol cmap subtable")
    check(uni is not None, "no (3,1) Unicode cmap subtable")
    if sym is None or uni is None:
        return

    def glyph_of(code):
        return sym.cmap.get(0xF000 + code)

    def box(code):
        g = glyf[glyph_of(code)]
        g.recalcBounds(glyf)
        return g.xMin, g.yMin, g.xMax, g.yMax

    def adv(code):
        return hmtx[glyph_of(code)][0]

    for table, codes in TABLE_CODES.items():
        for code in (int(c, 16) for c in codes.split()):
            name = glyph_of(code)
            if name is None:
                check(False, "%s: 0x%02X not in the symbol cmap" % (table, code))
                continue
            check(glyf[name].numberOfContours != 0, "%s: 0x%02X has an empty glyph" % (table, code))
            check(uni.cmap.get(code) == name and uni.cmap.get(0xF000 + code) == name,
                  "0x%02X: U+00%02X and U+F0%02X must map to the same glyph" % (code, code, code))

    # Five-line staff: one bar per line, centred at 0, 250, ... 1000 and
    # running across the whole advance so copies tile.
    staff = glyf[glyph_of(0x3D)]
    coords, ends = staff.getCoordinates(glyf)[0], staff.endPtsOfContours
    lines, start = [], 0
    for end in ends:
        pts = coords[start:end + 1]
        start = end + 1
        ys, xs = [p[1] for p in pts], [p[0] for p in pts]
        lines.append(((min(ys) + max(ys)) / 2, min(xs), max(xs)))
    check(sorted(round(y) for y, _, _ in lines) == [0, 250, 500, 750, 1000],
          "staff lines at %s" % sorted(y for y, _, _ in lines))
    check(all(x0 <= 0 and x1 >= adv(0x3D) for _, x0, x1 in lines),
          "staff lines must span the advance")

    # Stem pieces are exactly 875 long; up pieces stand on the baseline,
    # the down piece hangs from it; 0xCC ends flush with the head width.
    for code, y0, y1 in ((0xCC, 0, 875), (0xCD, 0, 875), (0xCE, -875, 0)):
        _, ymin, _, ymax = box(code)
        check((ymin, ymax) == (y0, y1), "stem 0x%02X spans %s..%s" % (code, ymin, ymax))
    check(box(0xCC)[2] == adv(0xCC) == adv(0xD8), "stem 0xCC must end at the head width")

    check(adv(0xD8) == adv(0xD9), "half head %d and black head %d advances differ"
          % (adv(0xD8), adv(0xD9)))
    for code in (0xD6, 0xD7, 0xD8, 0xD9):
        _, ymin, _, ymax = box(code)
        check(abs(ymin + ymax) <= 4, "head 0x%02X not centred on the baseline" % code)
    # An octave line leaves two spaces (and 2 px) before its dashes for its sign: a
    # wider sign pushes the dashes of a line cut at a staff's end past the staff.
    for code in (0x8C, 0x8D):
        check(adv(code) <= 2 * 250, "octave sign 0x%02X is %d wide, more than two spaces"
              % (code, adv(code)))
    # Flags attach one stem piece away from their baseline.
    check(box(0xBF)[3] == 875, "up flag must start 875 above its baseline")
    check(box(0xC5)[1] == -875, "down flag must start 875 below its baseline")


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: check_music_font.py FONT")
    main(sys.argv[1])
    for f in failures:
        print("FAIL:", f)
    if failures:
        sys.exit(1)
    print("music font OK:", sys.argv[1])
