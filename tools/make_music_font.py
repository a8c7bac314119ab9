#!/usr/bin/python3
"""Build the engine's music font "ZelkovaA.ttf".

The glyphs are copied from two freely licensed Debian fonts -- Emmentaler
(package lilypond-fonts, SIL OFL 1.1) and, for a handful of signs it lacks,
Euterpe (package fonts-oflb-euterpe, SIL OFL 1.1) -- or drawn here (staff
lines, stems, ledgers, bar lines, fret grids, tremolo strokes).  Everything is
driven by the single table GLYPHS below: one row per character code.

Font contract the renderer relies on:
  * units per em 1000 and the em is the staff height, so one staff space is
    S = 250 units and the five-line glyph 0x3D has lines at 0, 250, ... 1000;
  * every glyph sits on the baseline at its musical reference (a head's
    centre line, a clef's reference line counted from the bottom staff line,
    a mark's lower edge ...);
  * advances are layout data: the engine measures glyphs and derives sizes
    from the widths, so they are set deliberately, never left to chance;
  * a stem piece is exactly 875 units (28/32 of the em) long;
  * .notdef is empty with advance 0, so code 0 and unused codes draw nothing;
    every glyph with ink has a positive advance, because text output measures
    a glyph before it draws it (marks centred on their origin advance to the
    ink's right edge);
  * code byte b is reachable as U+00bb and as U+F0bb, through a (3,1) and a
    (3,0) symbol cmap subtable (symbol-font byte rule: U+F000 + b).

Usage: /usr/bin/python3 tools/make_music_font.py --out build/fonts/ZelkovaA.ttf
Needs Debian's python3-fonttools, lilypond-fonts and fonts-oflb-euterpe; any
missing input or source glyph stops the build with a non-zero exit status.
"""

import argparse
import glob
import math
import os
import sys

try:
    from fontTools.fontBuilder import FontBuilder
    from fontTools.misc.timeTools import timestampFromString
    from fontTools.pens.filterPen import FilterPen
    from fontTools.pens.boundsPen import BoundsPen
    from fontTools.pens.cu2quPen import Cu2QuPen
    from fontTools.pens.recordingPen import RecordingPen
    from fontTools.pens.reverseContourPen import ReverseContourPen
    from fontTools.pens.transformPen import TransformPen
    from fontTools.pens.ttGlyphPen import TTGlyphPen
    from fontTools.ttLib import TTFont
    from fontTools.ttLib.tables._c_m_a_p import cmap_format_4
except ImportError as exc:  # pragma: no cover - environment problem
    sys.exit("make_music_font: python3-fonttools is required (%s); "
             "install the Debian package python3-fonttools" % exc)


FAMILY = "ZelkovaA"
VERSION = "1.000"
UPM = 1000
S = 250                    # one staff space
STAFF_LINE = 30            # staff-line thickness
STEM = 32                  # stem thickness
STEM_LEN = 875             # one stem piece: 28/32 of the em
HEAD = 326                 # standard head width (black head, squeezed half head)
LEDGER = 345               # ledger piece: two copies must bridge a breve head
FRET = 187.5               # fret-grid row pitch (3/16 of the em)
GRID_H = 4 * FRET          # fret-grid height, also its advance
STRING_PITCH = GRID_H * 20 / 110  # fret-grid string pitch, as the renderer steps it
EUTERPE_SCALE = S / 409.5  # Euterpe's staff space is 409.5 of 2048 units
# Fixed creation/modification date: the build must be reproducible.
FIXED_TIME = timestampFromString("Sat Jan  1 00:00:00 2022")

EMMENTALER_GLOB = "/usr/share/lilypond/*/fonts/otf/emmentaler-20.otf"
BRACE_GLOB = "/usr/share/lilypond/*/fonts/otf/emmentaler-brace.otf"
EUTERPE_GLOB = "/usr/share/fonts/truetype/euterpe/Euterpe.ttf"


class BuildError(Exception):
    pass


# --------------------------------------------------------------------------
# Recipe parts.  Each part draws into a pen in font units (y up).  Outlines
# are collected in TrueType orientation (outer contours clockwise) so that
# overlapping parts of one glyph unite under the non-zero fill rule.

class Part:
    src_advance = None


class E(Part):
    """An Emmentaler glyph, scaled by (sx, sy) then moved by (dx, dy)."""
    font_key = "emmentaler"

    def __init__(self, name, dx=0, dy=0, sx=1.0, sy=None):
        self.name, self.dx, self.dy = name, dx, dy
        self.sx, self.sy = sx, (sx if sy is None else sy)

    def draw(self, pen, fonts):
        gs = fonts.glyphset(self.font_key, self.name)
        self.src_advance = gs[self.name].width * self.sx
        t = TransformPen(pen, (self.sx, 0, 0, self.sy, self.dx, self.dy))
        # CFF outer contours run counter-clockwise: turn them round.
        gs[self.name].draw(ReverseContourPen(t))


class BraceHalf(E):
    """Upper or lower half of an Emmentaler brace (the brace is symmetric
    about y = 0 and its tip lies on y = 0)."""
    font_key = "brace"

    def __init__(self, name, upper, dx=0, dy=0):
        E.__init__(self, name, dx, dy)
        self.upper = upper

    def draw(self, pen, fonts):
        gs = fonts.glyphset(self.font_key, self.name)
        rec = RecordingPen()
        gs[self.name].draw(rec)
        segs = [s for s in rec.value if s[0] in ("curveTo", "lineTo")]
        if len(segs) < 4 or rec.value[0][0] != "moveTo":
            raise BuildError("brace glyph %s has an unexpected outline" % self.name)
        # Split the single contour at the two points where it meets y = 0.
        points = [rec.value[0][1][0]] + [s[1][-1] for s in segs]
        cuts = [i for i, p in enumerate(points[1:], 1) if abs(p[1]) < 1e-6]
        if len(cuts) != 2:
            raise BuildError("brace glyph %s: cannot split it in halves" % self.name)
        a, b = cuts
        half = segs[a:b]                      # segments a+1 .. b
        start = points[a]
        if (half[len(half) // 2][1][-1][1] > 0) != self.upper:
            half = segs[b:] + segs[:a]
            start = points[b]
        self.src_advance = 0
        t = TransformPen(pen, (1, 0, 0, 1, self.dx, self.dy))
        r = ReverseContourPen(t)
        r.moveTo(start)
        for op, args in half:
            getattr(r, op)(*args)
        r.closePath()


class Word(E):
    """Emmentaler letters set one after another at their own advances."""

    def __init__(self, letters):
        E.__init__(self, letters[0])
        self.letters = letters

    def draw(self, pen, fonts):
        x = 0
        for ch in self.letters:
            part = E(ch, dx=x)
            part.draw(pen, fonts)
            x += part.src_advance
        self.src_advance = x


class _ExplicitStart(FilterPen):
    """Give TrueType contours made only of off-curve points an explicit
    on-curve start (the midpoint of the last and first points), which the
    cubic-to-quadratic pen expects."""

    def qCurveTo(self, *points):
        if points and points[-1] is None:
            pts = points[:-1]
            start = ((pts[-1][0] + pts[0][0]) / 2, (pts[-1][1] + pts[0][1]) / 2)
            self._outPen.moveTo(start)
            self._outPen.qCurveTo(*pts, start)
        else:
            self._outPen.qCurveTo(*points)


class U(Part):
    """A Euterpe glyph by code point, scaled to our staff space."""

    def __init__(self, codepoint, dx=0, dy=0, scale=EUTERPE_SCALE):
        self.cp, self.dx, self.dy, self.scale = codepoint, dx, dy, scale

    def draw(self, pen, fonts):
        font = fonts.font("euterpe")
        name = font.getBestCmap().get(self.cp)
        if name is None:
            raise BuildError("Euterpe has no glyph for U+%04X" % self.cp)
        gs = font.getGlyphSet()
        self.src_advance = gs[name].width * self.scale
        # glyf outlines are already clockwise.
        t = TransformPen(pen, (self.scale, 0, 0, self.scale, self.dx, self.dy))
        gs[name].draw(_ExplicitStart(t))


def _oriented(points, clockwise=True):
    area = 0.0
    for (x0, y0), (x1, y1) in zip(points, points[1:] + points[:1]):
        area += x0 * y1 - x1 * y0
    is_cw = area < 0
    return list(points) if is_cw == clockwise else list(reversed(points))


class P(Part):
    """A filled polygon (a hole when hole=True)."""

    def __init__(self, points, hole=False):
        self.points = [tuple(p) for p in points]
        self.hole = hole

    def draw(self, pen, fonts):
        pts = _oriented(self.points, clockwise=not self.hole)
        pen.moveTo(pts[0])
        for p in pts[1:]:
            pen.lineTo(p)
        pen.closePath()


def R(x0, y0, x1, y1):
    """A filled rectangle."""
    return P([(x0, y0), (x0, y1), (x1, y1), (x1, y0)])


class O(Part):
    """A filled ellipse, or a ring when an inner radius pair is given."""
    K = 0.5522847498

    def __init__(self, cx, cy, rx, ry, inner=None):
        self.cx, self.cy, self.rx, self.ry, self.inner = cx, cy, rx, ry, inner

    def _ellipse(self, pen, rx, ry, clockwise):
        cx, cy, k = self.cx, self.cy, self.K
        # quadrants in clockwise order (y up): top, right, bottom, left
        pts = [(cx, cy + ry), (cx + rx, cy), (cx, cy - ry), (cx - rx, cy)]
        if not clockwise:
            pts = [pts[0]] + pts[:0:-1]
        pen.moveTo(pts[0])
        for i in range(4):
            p0, p1 = pts[i], pts[(i + 1) % 4]
            # control points along the tangents at the two quadrant points
            c0 = (p0[0] + (p1[0] - cx if p0[0] == cx else 0) * k,
                  p0[1] + (p1[1] - cy if p0[1] == cy else 0) * k)
            c1 = (p1[0] + (p0[0] - cx if p1[0] == cx else 0) * k,
                  p1[1] + (p0[1] - cy if p1[1] == cy else 0) * k)
            pen.curveTo(c0, c1, p1)
        pen.closePath()

    def draw(self, pen, fonts):
        self._ellipse(pen, self.rx, self.ry, True)
        if self.inner:
            self._ellipse(pen, self.inner[0], self.inner[1], False)


class Arc(Part):
    """A crescent (barre arc) from x0 to x1 whose ends sit at y_end and whose
    middle reaches y_top, thick in the middle and thin at the ends."""

    def __init__(self, x0, x1, y_end, y_top, thick, tip=8, steps=24):
        self.args = (x0, x1, y_end, y_top, thick, tip, steps)

    def draw(self, pen, fonts):
        x0, x1, y_end, y_top, thick, tip, steps = self.args
        outer, inner = [], []
        for i in range(steps + 1):
            u = i / steps
            x = x0 + (x1 - x0) * u
            bump = math.sin(math.pi * u)
            outer.append((x, y_end + (y_top - y_end) * bump))
            inner.append((x, y_end + (y_top - y_end) * bump - tip - (thick - tip) * bump))
        P(outer + inner[::-1]).draw(pen, fonts)


class C(Part):
    """Another table row's finished glyph, moved by (dx, dy)."""

    def __init__(self, code, dx=0, dy=0):
        self.code, self.dx, self.dy = code, dx, dy

    def draw(self, pen, fonts):
        rec, adv = fonts.built(self.code)
        self.src_advance = adv
        rec.replay(TransformPen(pen, (1, 0, 0, 1, self.dx, self.dy)))


# --------------------------------------------------------------------------
# Helpers for recurring shapes.

def staff_lines(count, width=2000):
    return [R(0, k * S - STAFF_LINE / 2, width, k * S + STAFF_LINE / 2) for k in range(count)]


def tremolo(n):
    """n tremolo strokes, ink centred on half the nominal height
    (1 + (n-1)/4) * width, which is how the engine places slides."""
    width, thick, rise, pitch = 320, 80, 100, 160
    ink_h = thick + rise + (n - 1) * pitch
    nominal_h = width * (1 + (n - 1) / 4)
    y0 = nominal_h / 2 - ink_h / 2
    parts = []
    for k in range(n):
        b = y0 + k * pitch
        parts.append(P([(0, b), (0, b + thick), (width, b + thick + rise), (width, b + rise)]))
    return parts


def bar(x0, x1):
    """A bar-line stroke over the whole staff, reaching the outer edges of
    the top and bottom lines."""
    return R(x0, -STAFF_LINE / 2, x1, 4 * S + STAFF_LINE / 2)


def repeat_dots(x):
    return [E("dots.dot", dx=x, dy=1.5 * S), E("dots.dot", dx=x, dy=2.5 * S)]


def note(head, stem_len, flag=None, flag_sy=1.0):
    """Head, up-stem at its right edge and optional flag (metronome notes)."""
    parts = [C(head), R(HEAD - STEM, 0, HEAD, stem_len)]
    if flag:
        parts.append(E(flag, dx=HEAD - STEM / 2, dy=stem_len, sx=1.0, sy=flag_sy))
    return parts


def dynamic(letters):
    """Emmentaler dynamic letters set one after another at their advances."""
    return [Word(letters)]


def stacked(bottom, top, gap=60):
    """Two marks centred on each other, bottom one on the baseline."""
    return [("stack", bottom, top, gap)]


# --------------------------------------------------------------------------
# The code table.
#
# Columns: code, glyph name, parts, place, advance, note.
#   place: None   keep the coordinates as drawn
#          "lsb0" move the ink so it starts at x = 0
#          "mark" move the ink to x >= 0 and y >= 0 (marks sit on the baseline)
#          ("lsb", n) ink starts at x = n
#   advance: "src"  the first source glyph's advance (after scaling)
#            "ink"  the ink's right edge (after placement)
#            ("ink", n)  ink right edge + n
#            a number
#   Shifts of a source glyph are written as dx/dy of its part and happen
#   before the placement.  Rows in HANG_BELOW get their ink moved to end at
#   y = 0 instead of starting there.
#
# Rows marked FREE carry a meaning the engine leaves open (marks known only
# by number, drum-head styles, dynamics, some navigation signs): the choice
# made here is what files using those numbers will show.

GLYPHS = [
    # -- clefs: drawn with the baseline on the bottom staff line --------------
    (0x23, "percClef", [E("clefs.percussion", dy=S)], "lsb0", "ink",
     "percussion clef; the engine draws it one space up, so ink spans lines 2..4"),
    (0x24, "bassClef", [E("clefs.F", dy=3 * S)], "lsb0", "ink", "F clef, F on line 4"),
    (0x25, "cClef", [E("clefs.C", dy=2 * S)], "lsb0", "ink", "C clef, C on the middle line"),
    (0x26, "trebleClef", [E("clefs.G", dy=S)], "lsb0", "ink", "G clef, G on line 2"),

    # -- circles ------------------------------------------------------------
    (0x27, "bigCircleDown", [O(100, -250, 100, 250, inner=(66, 220))], "lsb0", "ink",
     "FREE: tall open ring hanging below the baseline"),
    (0x2E, "circleDown", [E("scripts.flageolet")], "lsb0", "ink",
     "FREE: small circle hanging below the baseline"),
    (0x2F, "circleUp", [E("scripts.flageolet")], "mark", "ink",
     "FREE: small circle sitting on the baseline"),

    # -- parentheses: two spaces tall, 20-unit side bearings.  Callers draw
    # them 3/4 of a space (cautionary accidentals) or one space (key
    # signatures, heads) below the enclosed glyph's baseline; a centre 7/8 of
    # a space up suits both within 1/8 of a space.
    (0x28, "parenLeft", [E("accidentals.leftparen", sx=0.95, dy=7 * S / 8)], ("lsb", 20), ("ink", 20),
     "left parenthesis (heads, accidentals, metronome marks, chord tensions)"),
    (0x29, "parenRight", [E("accidentals.rightparen", sx=0.95, dy=7 * S / 8)], ("lsb", 20), ("ink", 20),
     "right parenthesis; must stay right after 0x28"),

    # -- small signs --------------------------------------------------------
    (0x2B, "plus", [E("plus")], None, "src",
     "stopped mark and the '+' of time-signature text, centred one space up"),
    (0x2C, "tenuto", [E("scripts.tenuto")], "mark", "ink",
     "tenuto bar; also drawn twice as an equals sign"),
    (0x2D, "longRestEnd", [R(0, 0, 40, 2 * S)], None, 40,
     "end stroke of a multi-measure rest, from line 2 to line 4"),

    # -- time-signature digits: two spaces tall on the baseline --------------
] + [
    (0x30 + d, "time%d" % d, [E(n)], None, "src", "time-signature digit %d" % d)
    for d, n in enumerate(["zero", "one", "two", "three", "four",
                           "five", "six", "seven", "eight", "nine"])
] + [
    (0x3A, "cutTime", [E("timesig.C22", dy=S)], None, "src", "cut time, centred one space up"),
    (0x3B, "commonTime", [E("timesig.C44", dy=S)], None, "src", "common time, centred one space up"),

    # -- staves, bar lines, brackets ----------------------------------------
    (0x3C, "oneLineStaff", staff_lines(1), None, 2000, "one-line staff on the baseline"),
    (0x3D, "fiveLineStaff", staff_lines(5), None, 2000,
     "five-line staff: lines at 0, 250, 500, 750, 1000; defines em = staff height"),
    (0x3E, "thinBar", [bar(30, 70)], None, 100, "single bar line; column of the thin bracket"),
    (0x3F, "bracketColumn", [bar(0, 110)], None, 150,
     "thick bracket column, stacked every staff height"),
    (0x40, "startRepeat", [bar(0, 100), bar(160, 200)] + repeat_dots(260), None, 400,
     "start-repeat bar: thick, thin, dots"),
    (0x41, "thickThin", [bar(0, 100), bar(160, 200)], None, 230, "thick-thin bar"),
    (0x42, "doubleBar", [bar(0, 40), bar(100, 140)], None, 170, "double thin bar"),
    (0x43, "dashedBar", [R(0, k * S + 40, 40, k * S + 210) for k in range(4)], None, 60,
     "dashed bar line; period of one space so stacked copies continue the pattern"),
    (0x44, "endRepeat", repeat_dots(0) + [bar(172, 212), bar(272, 372)], None, 400,
     "end-repeat bar: dots, thin, thick"),
    (0x45, "finalBar", [bar(0, 40), bar(100, 210)], None, 240, "final bar: thin, thick"),
    (0x46, "bracketTop", [E("brackettips.up")], None, "src",
     "bracket top tip, corner on the origin (drawn at the column's top)"),
    (0x47, "bracketBottom", [E("brackettips.down")], None, "src", "bracket bottom tip"),
    (0x48, "braceLower", [BraceHalf("brace105", upper=False)], "lsb0", "ink",
     "FREE: lower half of a brace, tip on the baseline (not drawn by the engine)"),
    (0x49, "braceUpper", [BraceHalf("brace105", upper=True)], "lsb0", "ink",
     "FREE: upper half of a brace, tip on the baseline (not drawn by the engine)"),

    # -- note marks: ink sits on the baseline, x from 0, advance = ink width --
    (0x4A, "mark48", [R(0, 0, 200, 50)], "mark", "ink", "FREE: mark 48, short heavy bar"),
    (0x4B, "mark47", [E("dots.dot", sx=0.6)], "mark", "ink", "FREE: mark 47, small dot"),
    (0x4C, "drumGhost",
     [E("accidentals.leftparen", sx=0.6, dx=90), E("noteheads.s2", sx=0.7, dx=88),
      E("accidentals.rightparen", sx=0.6, dx=300)], "lsb0", "ink",
     "FREE: drum head style 25, a ghost note (small head in parentheses)"),
    (0x4D, "varSegno", [E("scripts.varsegno", sx=0.375)], "mark", "ink",
     "FREE: navigation sign 4, a slim segno three spaces tall"),
    (0x4E, "staccato", [E("scripts.staccato")], "mark", "ink", "staccato dot"),
    (0x4F, "accentStaccatoBelow", stacked("scripts.sforzato", "scripts.staccato"), "mark", "ink",
     "FREE: accent + staccato for below the head (staccato nearer the head)"),
    (0x50, "accentStaccatoAbove", stacked("scripts.staccato", "scripts.sforzato"), "mark", "ink",
     "FREE: staccato + accent for above the head"),
    (0x51, "shortFermataAbove", [E("scripts.ushortfermata")], "mark", "ink", "FREE: short fermata above"),
    (0x52, "shortFermataBelow", [E("scripts.dshortfermata")], "mark", "ink", "FREE: short fermata below"),
    (0x53, "tenutoAccentBelow", stacked("scripts.sforzato", "scripts.tenuto"), "mark", "ink",
     "FREE: tenuto + accent for below the head"),
    (0x54, "tenutoAccentAbove", stacked("scripts.tenuto", "scripts.sforzato"), "mark", "ink",
     "FREE: tenuto + accent for above the head"),
    (0x55, "halfOpen", [E("scripts.halfopen")], "mark", "ink", "FREE: half-open"),
    (0x56, "portatoAbove", [E("scripts.uportato")], "mark", "ink", "FREE: portato above"),
    (0x57, "portatoBelow", [E("scripts.dportato")], "mark", "ink", "FREE: portato below"),
    (0x58, "staccatissimoAbove", [E("scripts.ustaccatissimo")], "mark", "ink", "FREE: staccatissimo above"),
    (0x59, "staccatissimoBelow", [E("scripts.dstaccatissimo")], "mark", "ink", "FREE: staccatissimo below"),
    (0x5A, "accentAbove", [E("scripts.sforzato")], "mark", "ink", "FREE: accent (above form)"),
    (0x5B, "accentBelow", [E("scripts.sforzato")], "mark", "ink", "FREE: accent (below form)"),
    (0x5C, "espressivo", [E("scripts.espr")], "mark", "ink", "FREE: espressivo"),
    (0x5D, "upBow", [E("scripts.upbow")], "mark", "ink", "FREE: up-bow"),
    (0x5E, "downBow", [E("scripts.downbow")], "mark", "ink", "FREE: down-bow"),
    (0x5F, "harmonic", [E("scripts.flageolet")], "mark", "ink", "FREE: harmonic circle"),
    (0x60, "thumb", [E("scripts.thumb")], "mark", "ink", "FREE: thumb position"),
    (0x61, "marcatoAbove", [E("scripts.umarcato")], "mark", "ink", "FREE: marcato above"),
    (0x62, "marcatoBelow", [E("scripts.dmarcato")], "mark", "ink", "FREE: marcato below"),
    (0x63, "fermataAbove", [E("scripts.ufermata")], "mark", "ink", "fermata above"),
    (0x64, "fermataBelow", [E("scripts.dfermata")], "mark", "ink", "fermata below"),
    (0x65, "snapPizzicato", [E("scripts.snappizzicato")], "mark", "ink", "FREE: snap pizzicato"),

    # -- tremolo strokes (placed across the middle of the stem) --------------
    (0x66, "tremolo1", tremolo(1), None, 320, "one tremolo stroke"),
    (0x67, "tremolo2", tremolo(2), None, 320, "two tremolo strokes"),
    (0x68, "tremolo3", tremolo(3), None, 320, "three tremolo strokes (also mark 36)"),
    (0x69, "tremolo4", tremolo(4), None, 320, "four tremolo strokes"),

    # -- line-related signs ---------------------------------------------------
    (0x6A, "caesura", [E("scripts.caesura.straight", dy=200)], "lsb0", "ink", "caesura on the baseline"),
    (0x6B, "pedal", [E("pedal.Ped")], "lsb0", "ink", "'Ped.' sign"),
    (0x6C, "pedalUp", [E("pedal.*")], "lsb0", "ink", "pedal release"),
    (0x6D, "breath", [E("scripts.rcomma", dy=93)], "lsb0", "ink", "breath mark"),
    (0x6F, "downPrall", [E("scripts.downprall")], "mark", "ink", "FREE: prall from above"),
    (0x70, "upPrall", [E("scripts.upprall")], "mark", "ink", "FREE: prall from below"),
    (0x71, "prallMordent", [E("scripts.prallmordent")], "mark", "ink", "FREE: prall-mordent"),
    (0x72, "stemShortRight", [R(HEAD - STEM, 0, HEAD, S / 2)], None, HEAD,
     "short stem piece (half a space) at the right edge, for right alignment"),
    (0x73, "trill", [E("scripts.trill")], "mark", "ink", "trill 'tr'"),
    (0x74, "invertedTurn", [E("scripts.reverseturn")], "mark", "ink", "FREE: inverted turn"),
    (0x75, "turn", [E("scripts.turn")], "mark", "ink", "FREE: turn"),
    (0x76, "slashTurn", [E("scripts.slashturn")], "mark", "ink", "FREE: slashed turn"),
    (0x77, "prall", [E("scripts.prall")], "mark", "ink", "short trill; tiles at 3/4 of its advance"),
    (0x78, "prallPrall", [E("scripts.prallprall")], "mark", "ink", "FREE: double prall"),
    (0x79, "mordent", [E("scripts.mordent")], "mark", "ink", "FREE: mordent"),
    (0x7A, "trillWave", [E("scripts.trill_element", dx=56, dy=1)], None, "src",
     "trill-line wave; tiles at its advance"),
    (0x7B, "arpeggio", [E("scripts.arpeggio", dx=1, dy=56)], None, "src",
     "arpeggio wave; ink from the baseline up, tiles every space"),
    (0x7C, "longFermataBelow", [E("scripts.dlongfermata")], "mark", "ink", "FREE: long fermata below"),
    (0x7D, "longFermataAbove", [E("scripts.ulongfermata")], "mark", "ink", "FREE: long fermata above"),
    (0x7E, "tupletColon", [E("dots.dot", sx=0.7, dy=75), E("dots.dot", sx=0.7, dy=225)],
     ("lsb", 20), ("ink", 20), "colon of a tuplet ratio"),
] + [
    (0x7F + d, "tuplet%d" % d, [E(n, sx=0.6)], None, "src",
     "tuplet digit %d" % d + ("; also the clefs' small octave 8" if d == 8 else ""))
    for d, n in enumerate(["zero", "one", "two", "three", "four",
                           "five", "six", "seven", "eight", "nine"])
] + [
    # -- metronome notes: head on the baseline, up-stem at the right edge -----
    (0x89, "quarterNote", note(0xD9, 875), None, HEAD, "quarter note"),
    (0x8B, "coda", [E("scripts.coda")], "mark", "ink", "coda sign"),
    # The octave signs at 0.72 size: at most two spaces wide, the room the engine leaves
    # for the sign before an octave line's dashes (wider, a line cut at the end of a
    # staff line runs past the staff).
    (0x8C, "octaveUp", [U(0x1D136, scale=EUTERPE_SCALE * 0.72)], "mark", "ink", "FREE: octave-line sign, 8va"),
    (0x8D, "octaveDown", [U(0x1D137, scale=EUTERPE_SCALE * 0.72)], "mark", "ink", "FREE: octave-line sign, 8vb"),
    (0x8E, "segno", [E("scripts.segno")], "mark", "ink", "segno"),
    (0x8F, "repeat2Bars", [U(0x1D10F)], "mark", "ink",
     "two-measure repeat; drawn on line 2, ink up to line 4"),
    (0x90, "repeat1Bar", [U(0x1D10E)], "mark", "ink",
     "one-measure repeat; drawn on line 2, ink up to line 4"),
    (0x92, "eighthNote", note(0xD9, 875, "flags.u3"), None, HEAD, "eighth note"),
    (0x93, "note16", note(0xD9, 1000, "flags.u4"), None, HEAD, "16th note"),
    (0x94, "note32", note(0xD9, 1187, "flags.u5"), None, HEAD, "32nd note"),
    (0x95, "note64", note(0xD9, 1437, "flags.u6"), None, HEAD, "64th note"),
    (0x96, "note128", note(0xD9, 1687, "flags.u7"), None, HEAD, "128th note"),

    # -- fret boards: grid above the baseline, strings at x = i * pitch -------
    # The renderer puts string i at advance * 20/110 * i and finger dots at
    # row baselines one fret pitch (3/16 em) apart; the grid follows that.
    (0x97, "fretGridNut",
     [R(i * STRING_PITCH - 12, 0, i * STRING_PITCH + 12, GRID_H) for i in range(6)]
     + [R(-12, k * FRET - 12, 5 * STRING_PITCH + 12, k * FRET + 12) for k in range(4)]
     + [R(-12, GRID_H - 12, 5 * STRING_PITCH + 12, GRID_H + 40)],
     None, GRID_H, "fret grid with nut; advance = grid height"),
    (0x98, "fretGrid",
     [R(i * STRING_PITCH - 12, 0, i * STRING_PITCH + 12, GRID_H) for i in range(6)]
     + [R(-12, k * FRET - 12, 5 * STRING_PITCH + 12, k * FRET + 12) for k in range(5)],
     None, GRID_H, "fret grid without nut; advance = grid height"),
    (0x99, "stringMuted",
     [P([(-50, 820), (-36, 806), (50, 906), (36, 920)]),
      P([(-50, 906), (-36, 920), (50, 820), (36, 806)])],
     None, "ink", "muted string 'x', centred on the string above the grid"),
    (0x9A, "stringOpen", [O(0, 863, 50, 50, inner=(34, 34))], None, "ink",
     "open string 'o', centred on the string above the grid"),
    (0x9B, "fingerDot", [O(0, FRET / 2, 55, 55)], None, "ink",
     "finger dot, centred half a fret row above its baseline"),
] + [
    (0x9B + span, "barre%d" % span,
     [Arc(-20, span * STRING_PITCH + 20, 805, 885, 36)], None, "ink",
     "barre arc over %d string spaces, from the lowest string" % span)
    for span in range(1, 6)
] + [
    (0xA0 + (b - 1), "fretPos%d" % b,
     [E(n, sx=0.32, dx=5 * STRING_PITCH + 70, dy=GRID_H - FRET + 12),
      E("f", sx=0.32, dx=5 * STRING_PITCH + 70 + 130, dy=GRID_H - FRET + 30),
      E("r", sx=0.32, dx=5 * STRING_PITCH + 70 + 210, dy=GRID_H - FRET + 30)],
     None, GRID_H, "fret position %d, right of the grid in its top row" % b)
    for b, n in zip(range(2, 8), ["two", "three", "four", "five", "six", "seven"])
] + [
    # -- dots and accidentals -------------------------------------------------
    (0xA7, "dot", [E("dots.dot")], None, "src", "augmentation / repeat dot on the baseline"),
    (0xA9, "sharp", [E("accidentals.sharp")], "lsb0", "ink", "sharp, centred on the baseline"),
    (0xAA, "flat", [E("accidentals.flat")], "lsb0", "ink", "flat, its bowl's line on the baseline"),
    (0xAB, "natural", [E("accidentals.natural")], "lsb0", "ink", "natural"),
    (0xAC, "doubleSharp", [E("accidentals.doublesharp")], "lsb0", "ink", "double sharp"),
    (0xAD, "doubleFlat", [E("accidentals.flatflat")], "lsb0", "ink", "double flat"),

    # -- rests ----------------------------------------------------------------
    (0xB3, "breveRest", [E("rests.M1")], None, "src", "breve rest, from the middle line up"),
    (0xB4, "wholeRest", [R(0, -STAFF_LINE / 2, 375, S / 2 + STAFF_LINE / 2)], None, 375,
     "whole/half rest block on the baseline (the whole rest is drawn half a space higher)"),
    (0xB5, "restLedger", [R(-100, -20, 475, 20)], None, 375,
     "ledger stroke of a whole or half rest outside the staff"),
    (0xB6, "quarterRest", [E("rests.2")], "lsb0", "ink", "quarter rest on the middle line"),
    (0xB7, "eighthRest", [E("rests.3")], "lsb0", "ink", "eighth rest on the middle line"),
    (0xB8, "rest16", [E("rests.4", dy=S)], "lsb0", "ink", "16th rest, drawn on line 2"),
    (0xB9, "rest32", [E("rests.5", dy=S)], "lsb0", "ink", "32nd rest, drawn on line 2"),
    (0xBA, "rest64", [E("rests.6", dy=2 * S)], "lsb0", "ink", "64th rest, drawn on the bottom line"),
    (0xBB, "rest128", [E("rests.7", dy=2 * S)], "lsb0", "ink", "128th rest, drawn on the bottom line"),

    # -- grace slashes and flags ----------------------------------------------
    # Emmentaler flags have their origin on the stem's centre line at the tip.
    # Up flags are drawn right-aligned at the stem's right edge with the head
    # width as advance; the tip lies one stem piece (875) above the baseline.
    (0xBD, "graceSlashUp", [E("flags.ugrace", dx=-STEM / 2, dy=STEM_LEN)], None, HEAD * 3 / 4,
     "grace slash for an up-stem; origin on the stem's right edge"),
    (0xBE, "graceSlashDown", [E("flags.dgrace", dx=HEAD / 4 + STEM / 2, dy=-STEM_LEN)], None, HEAD * 3 / 4,
     "grace slash for a down-stem; the stem stands a quarter head width in"),
] + [
    (0xBF + k, "flagUp%d" % (8 << k), [E("flags.u%d" % (k + 3), dx=HEAD - STEM / 2, dy=STEM_LEN)],
     None, HEAD, "up-stem flag, %dth" % (8 << k))
    for k in range(5)
] + [
    (0xC4, "halfNote", note(0xD8, 875), None, HEAD, "half note"),
] + [
    (0xC5 + k, "flagDown%d" % (8 << k), [E("flags.d%d" % (k + 3), dx=STEM / 2, dy=-STEM_LEN)],
     None, HEAD, "down-stem flag, %dth" % (8 << k))
    for k in range(5)
] + [
    # -- ledger lines and stem pieces -----------------------------------------
    (0xCA, "ledger", [R(0, -20, LEDGER, 20)], None, LEDGER,
     "ledger line piece; two copies bridge any head plus S/3 each side"),
    (0xCB, "bracketTick", [R(30, -20, 280, 20)], None, 300,
     "end tick of the thin bracket (starts at the thin column's ink)"),
    (0xCC, "stemUp", [R(HEAD - STEM, 0, HEAD, STEM_LEN)], None, HEAD,
     "up-stem piece at the head's right edge"),
    (0xCD, "stemUpLeft", [R(0, 0, STEM, STEM_LEN)], None, STEM, "up-stem piece, left edge"),
    (0xCE, "stemDown", [R(0, -STEM_LEN, STEM, 0)], None, STEM, "down-stem piece"),
    (0xCF, "stemShort", [R(0, 0, STEM, S / 2)], None, STEM, "short stem piece (half a space)"),
] + [
    (0xD0 + d, "finger%d" % d, [E(n, sx=0.5)], None, "src", "fingering digit %d (also mark %d)" % (d, 41 + d))
    for d, n in enumerate(["zero", "one", "two", "three", "four", "five"])
] + [
    # -- note heads: ink centred on the baseline, starting at x = 0 -----------
    (0xD6, "breveHead", [E("noteheads.sM1")], "lsb0", "ink", "breve head"),
    (0xD7, "wholeHead", [E("noteheads.s0")], None, "src", "whole head"),
    (0xD8, "halfHead", [E("noteheads.s1", sx=HEAD / 344.0, sy=1.0)], None, HEAD,
     "half head, squeezed to the black head's width"),
    (0xD9, "blackHead", [E("noteheads.s2")], None, HEAD, "black head"),
    (0xDA, "slashUnused", [E("noteheads.s2slash")], None, "src", "rest slash (not drawn by the engine)"),
    (0xDB, "crossCircleHead", [E("noteheads.s2xcircle")], None, "src",
     "circled cross: cross head of long notes, drum style 6 (FREE)"),
    (0xDC, "slashHead", [E("noteheads.s2slash")], None, "src", "slash head"),
    (0xDD, "crossHead", [E("noteheads.s2cross")], None, "src", "cross head"),
    (0xDE, "drumDiamond", [E("noteheads.s2diamond")], None, "src", "FREE: drum style 9, black diamond"),
    (0xDF, "drumDiamondOpen", [E("noteheads.s0diamond")], None, "src", "FREE: drum style 10, open diamond"),
    (0xE0, "drumTriangle", [E("noteheads.s2triangle")], None, "src", "FREE: drum style 11, black triangle"),
    (0xE1, "drumTriangleOpen", [E("noteheads.s0triangle")], None, "src", "FREE: drum style 12, open triangle"),
    (0xE2, "drumHarmonic", [E("noteheads.s2harmonic")], None, "src", "FREE: drum style 13, harmonic diamond"),
    (0xE3, "drumDo", [E("noteheads.s2do")], None, "src", "FREE: drum style 14, shape 'do' (triangle)"),
    (0xE4, "boxHead", [E("noteheads.s2la")], None, "src", "box head (style 4; drum style 15)"),
    (0xE5, "boxHeadOpen", [E("noteheads.s0la")], None, "src", "hollow box head (style 5; drum style 16)"),
    (0xE6, "drumRe", [E("noteheads.s2re")], None, "src", "FREE: drum style 17, shape 're'"),
    (0xE7, "drumMi", [E("noteheads.s2mi")], None, "src", "FREE: drum style 18, shape 'mi'"),
    (0xE8, "drumFa", [E("noteheads.u2fa")], None, "src", "FREE: drum style 19, shape 'fa'"),
    (0xE9, "drumTi", [E("noteheads.s2ti")], None, "src", "FREE: drum style 20, shape 'ti'"),
    (0xEA, "drumCrossOpen", [E("noteheads.s0cross")], None, "src", "FREE: drum style 21, wide cross"),
    (0xEB, "drumSlashWide", [E("noteheads.s0slash")], None, "src", "FREE: drum style 22, wide slash"),
    (0xEC, "drumCircleDot", [O(HEAD / 2, 0, HEAD / 2, 136, inner=(HEAD / 2 - 40, 106)),
                             O(HEAD / 2, 0, 40, 40)], None, HEAD,
     "FREE: drum style 23, ring with a centre dot"),
    (0xED, "drumPlus", [R(0, -22, HEAD, 22), R(HEAD / 2 - 22, -136, HEAD / 2 + 22, 136)], None, HEAD,
     "FREE: drum style 24, plus"),
    (0xEE, "note256", note(0xD9, 1687, "flags.u8", flag_sy=0.85), None, HEAD,
     "256th note (flags squeezed to keep the font's height); the engine never draws it "
     "but it completes the metronome-note row"),

    # -- dynamics: letters on the baseline ------------------------------------
    (0xF0, "dynPPP", dynamic("ppp"), "lsb0", "ink", "FREE: dynamic 1, ppp"),
    (0xF1, "dynPP", dynamic("pp"), "lsb0", "ink", "FREE: dynamic 2, pp"),
    (0xF2, "dynP", dynamic("p"), "lsb0", "ink", "FREE: dynamic 3, p"),
    (0xF3, "dynMP", dynamic("mp"), "lsb0", "ink", "FREE: dynamic 4, mp"),
    (0xF4, "dynMF", dynamic("mf"), "lsb0", "ink", "FREE: dynamic 5, mf"),
    (0xF5, "dynF", dynamic("f"), "lsb0", "ink", "FREE: dynamic 6, f"),
    (0xF6, "dynFF", dynamic("ff"), "lsb0", "ink", "FREE: dynamic 7, ff"),
    (0xF7, "dynFFF", dynamic("fff"), "lsb0", "ink", "FREE: dynamic 8, fff"),
    (0xF9, "dynSF", dynamic("sf"), "lsb0", "ink", "FREE: dynamic 9, sf"),
    (0xFA, "dynSFZ", dynamic("sfz"), "lsb0", "ink", "FREE: dynamic 10, sfz"),
    (0xFB, "dynFP", dynamic("fp"), "lsb0", "ink", "FREE: dynamic 11, fp"),
    (0xFC, "dynFZ", dynamic("fz"), "lsb0", "ink", "FREE: dynamic 12, fz"),
    (0xFD, "dynSFP", dynamic("sfp"), "lsb0", "ink", "FREE: dynamic 13, sfp"),
    (0xFE, "dynRFZ", dynamic("rfz"), "lsb0", "ink", "FREE: dynamic 14, rfz"),
    (0xFF, "varCoda", [E("scripts.varcoda")], "mark", "ink",
     "FREE: one glyph for dynamic 15 and coda sign 1 (the same code serves both): a square coda"),

    (0x21, "drumCrossOpenSmall", [E("noteheads.s1cross")], None, "src",
     "FREE: drum head style 26, open cross"),

    # -- blank: the engine's chord-root table ends in a space ----------------
    (0x20, "space", [], None, 250, "blank after a chord root"),
]

# Marks that hang below the baseline instead of sitting on it.
HANG_BELOW = {0x27, 0x2E}

# Codes no table of the engine uses stay unmapped and so draw nothing (the
# empty .notdef): 22 2A 6E 8A 91 A8 AE AF B0 B1 B2 BC EF F8.


# --------------------------------------------------------------------------

class Sources:
    """Loaded source fonts and the rows built so far (for composites)."""

    def __init__(self, paths):
        self.paths = paths
        self._fonts = {}
        self._glyphsets = {}
        self._built = {}
        self._rows = {}
        self._current = None

    def font(self, key):
        if key not in self._fonts:
            self._fonts[key] = TTFont(self.paths[key])
        return self._fonts[key]

    def glyphset(self, key, name):
        if key not in self._glyphsets:
            self._glyphsets[key] = self.font(key).getGlyphSet()
        gs = self._glyphsets[key]
        if name not in gs:
            raise BuildError("source glyph '%s' missing from %s" % (name, self.paths[key]))
        return gs

    def built(self, code):
        if code not in self._built:
            if code not in self._rows:
                raise BuildError("row 0x%02X refers to undefined row 0x%02X" % (self._current, code))
            self._built[code] = build_row(self._rows[code], self)
        return self._built[code]


def find_one(pattern, what):
    hits = sorted(glob.glob(pattern))
    if not hits:
        raise BuildError("%s not found (looked for %s)" % (what, pattern))
    return hits[-1]


def bounds_of(rec):
    bp = BoundsPen(None)
    rec.replay(bp)
    return bp.bounds


def expand_stack(parts, fonts):
    """Turn ("stack", bottom, top, gap) into two centred Emmentaler parts."""
    out = []
    for p in parts:
        if isinstance(p, tuple) and p[0] == "stack":
            _, bottom, top, gap = p
            boxes = []
            for name in (bottom, top):
                rec = RecordingPen()
                E(name).draw(rec, fonts)
                boxes.append(bounds_of(rec))
            (bx0, by0, bx1, by1), (tx0, ty0, tx1, ty1) = boxes
            bc, tc = (bx0 + bx1) / 2, (tx0 + tx1) / 2
            out.append(E(bottom, dx=-bc, dy=-by0))
            out.append(E(top, dx=-tc, dy=(by1 - by0) + gap - ty0))
        else:
            out.append(p)
    return out


def build_row(row, fonts):
    """Draw one table row; returns (recording in final coordinates, advance)."""
    code, name, parts, place, advance, _note = row
    fonts._current = code
    parts = expand_stack(parts, fonts)
    rec = RecordingPen()
    for p in parts:
        p.draw(rec, fonts)
    box = bounds_of(rec) if rec.value else None
    dx = dy = 0
    if box is not None:
        x0, y0, x1, y1 = box
        if place == "lsb0":
            dx = -x0
        elif place == "mark":
            dx, dy = -x0, (-y1 if code in HANG_BELOW else -y0)
        elif isinstance(place, tuple) and place[0] == "lsb":
            dx = place[1] - x0
        elif place is not None:
            raise BuildError("row 0x%02X: unknown placement %r" % (code, place))
        if code in HANG_BELOW and place != "mark":
            dy = -y1
    if dx or dy:
        moved = RecordingPen()
        rec.replay(TransformPen(moved, (1, 0, 0, 1, dx, dy)))
        rec = moved
    box = bounds_of(rec) if rec.value else None
    if advance == "src":
        srcs = [p.src_advance for p in parts if p.src_advance is not None]
        if not srcs:
            raise BuildError("row 0x%02X: advance 'src' without a source glyph" % code)
        adv = srcs[0] + dx
    elif advance == "ink":
        adv = box[2]
    elif isinstance(advance, tuple) and advance[0] == "ink":
        adv = box[2] + advance[1]
    else:
        adv = advance
    return rec, int(round(adv))


def to_truetype(rec):
    pen = TTGlyphPen(None)
    rounding = Cu2QuPen(pen, max_err=1.0, reverse_direction=False)
    rec.replay(rounding)
    return pen.glyph()


def build_font(paths):
    fonts = Sources(paths)
    codes = [r[0] for r in GLYPHS]
    dupes = sorted({c for c in codes if codes.count(c) > 1})
    if dupes:
        raise BuildError("codes defined twice: %s" % ", ".join("0x%02X" % c for c in dupes))
    names = [r[1] for r in GLYPHS]
    if len(set(names)) != len(names):
        raise BuildError("glyph names must be unique")
    for row in GLYPHS:
        fonts._rows[row[0]] = row

    order = [".notdef"] + [r[1] for r in sorted(GLYPHS)]
    glyphs = {".notdef": TTGlyphPen(None).glyph()}
    advances = {".notdef": 0}
    for row in sorted(GLYPHS):
        rec, adv = fonts.built(row[0])
        # Text output measures a glyph before it draws it; a glyph with ink and no
        # advance measures as empty and is skipped by the off-screen text path.
        if rec.value and adv <= 0:
            raise BuildError("row 0x%02X: ink but advance %d" % (row[0], adv))
        glyphs[row[1]] = to_truetype(rec)
        advances[row[1]] = adv

    cmap = {}
    for code, name, *_ in GLYPHS:
        cmap[code] = name
        cmap[0xF000 + code] = name

    fb = FontBuilder(UPM, isTTF=True)
    fb.font.recalcTimestamp = False
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap(cmap)
    fb.setupGlyf(glyphs)
    glyf = fb.font["glyf"]
    metrics = {}
    y_max, y_min = 0, 0
    for g in order:
        gl = glyf[g]
        gl.recalcBounds(glyf)
        if gl.numberOfContours:
            metrics[g] = (advances[g], gl.xMin)
            y_max, y_min = max(y_max, gl.yMax), min(y_min, gl.yMin)
        else:
            metrics[g] = (advances[g], 0)
    fb.setupHorizontalMetrics(metrics)

    ascent = int(math.ceil(y_max / 50.0) * 50)
    descent = int(math.ceil(-y_min / 50.0) * 50)
    fb.setupHorizontalHeader(ascent=ascent, descent=-descent, lineGap=0)

    holders = ("Copyright (c) 1996-2017 The LilyPond authors (Emmentaler glyphs); "
               "Copyright (c) 2007 Ben Laenen (Euterpe glyphs); "
               "ZelkovaA is a Modified Version of these fonts.")
    fb.setupNameTable({
        "copyright": holders,
        "familyName": FAMILY,
        "styleName": "Regular",
        "uniqueFontIdentifier": "%s-Regular %s" % (FAMILY, VERSION),
        "fullName": FAMILY,
        "version": "Version " + VERSION,
        "psName": FAMILY,
        "description": "Music symbol font of the kestrune notation engine: em = staff "
                       "height, glyphs on the baseline at their musical reference. "
                       "Glyphs derived from Emmentaler and Euterpe.",
        "licenseDescription": "This Font Software is licensed under the SIL Open Font "
                              "License, Version 1.1. This license is available with a FAQ "
                              "at: https://openfontlicense.org",
        "licenseInfoURL": "https://openfontlicense.org",
    }, mac=False)

    nonzero = [a for a in advances.values() if a > 0]
    fb.setupOS2(
        version=4,
        xAvgCharWidth=int(round(sum(nonzero) / len(nonzero))),
        usWeightClass=400,
        usWidthClass=5,
        fsType=0,
        sFamilyClass=12 << 8,  # symbolic
        panose=_panose(),
        ulUnicodeRange1=0, ulUnicodeRange2=1 << (60 - 32),  # private use area
        ulUnicodeRange3=0, ulUnicodeRange4=0,
        ulCodePageRange1=1 << 31,  # symbol character set
        ulCodePageRange2=0,
        achVendID="NONE",
        fsSelection=0x40,  # regular
        sTypoAscender=ascent, sTypoDescender=-descent, sTypoLineGap=0,
        usWinAscent=ascent, usWinDescent=descent,
        sxHeight=500, sCapHeight=1000,
        usDefaultChar=0, usBreakChar=0x20, usMaxContext=0,
    )
    fb.setupPost(isFixedPitch=0, underlinePosition=-125, underlineThickness=50)

    # Symbol subtable (3,0) next to the Unicode one (3,1): a symbol-font
    # lookup of byte b asks for U+F000+b and finds the same glyph.
    cmap_table = fb.font["cmap"]
    sym = cmap_format_4(4)
    sym.platformID, sym.platEncID, sym.language = 3, 0, 0
    sym.cmap = dict(cmap)
    cmap_table.tables = [t for t in cmap_table.tables if (t.platformID, t.platEncID) != (3, 0)]
    cmap_table.tables.append(sym)
    cmap_table.tables.sort(key=lambda t: (t.platformID, t.platEncID, getattr(t, "language", 0)))

    head = fb.font["head"]
    head.created = head.modified = FIXED_TIME
    head.fontRevision = float(VERSION)
    os2 = fb.font["OS/2"]
    os2.usFirstCharIndex = min(cmap)
    os2.usLastCharIndex = max(cmap)
    return fb.font


def _panose():
    from fontTools.ttLib.tables.O_S_2f_2 import Panose
    p = Panose()
    p.bFamilyType = 5  # pictorial
    for field in ("bSerifStyle", "bWeight", "bProportion", "bContrast", "bStrokeVariation",
                  "bArmStyle", "bLetterForm", "bMidline", "bXHeight"):
        setattr(p, field, 0)
    return p


def main(argv=None):
    ap = argparse.ArgumentParser(description="Build the ZelkovaA music font.")
    ap.add_argument("--out", required=True, help="output .ttf path")
    ap.add_argument("--emmentaler", help="emmentaler-20.otf (default: found by glob)")
    ap.add_argument("--euterpe", help="Euterpe.ttf (default: found by glob)")
    args = ap.parse_args(argv)
    try:
        paths = {
            "emmentaler": args.emmentaler or find_one(
                EMMENTALER_GLOB, "Emmentaler (Debian package lilypond-fonts)"),
            "brace": find_one(BRACE_GLOB, "Emmentaler brace font (Debian package lilypond-fonts)"),
            "euterpe": args.euterpe or find_one(
                EUTERPE_GLOB, "Euterpe (Debian package fonts-oflb-euterpe)"),
        }
        for key, path in paths.items():
            if not os.path.isfile(path):
                raise BuildError("source font %s not found: %s" % (key, path))
        font = build_font(paths)
        out_dir = os.path.dirname(os.path.abspath(args.out))
        os.makedirs(out_dir, exist_ok=True)
        tmp = args.out + ".tmp"
        font.save(tmp)
        os.replace(tmp, args.out)
    except BuildError as exc:
        sys.stderr.write("make_music_font: error: %s\n" % exc)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
