#include "MusicApart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <strings.h>

#include "RecordingDC.h"
#include "render/GlyphTables.h"

namespace {

enum class Sign { Other, Head, Accidental, Dot, Flag, Stem, Clef, Time };

const char* Name(Sign s) {
    switch (s) {
        case Sign::Head: return "a head";
        case Sign::Accidental: return "an accidental";
        case Sign::Dot: return "a dot";
        case Sign::Flag: return "a flag";
        case Sign::Stem: return "a stem";
        case Sign::Clef: return "a clef";
        case Sign::Time: return "a time signature";
        case Sign::Other: break;
    }
    return "a sign";
}

template <std::size_t N>
bool In(const unsigned char (&table)[N], BYTE code) {
    return code != 0 && std::find(std::begin(table), std::end(table), code) != std::end(table);
}

// What a music-font glyph is, by the engine's own glyph tables. Accidentals are those of
// notes and key signatures alike; the digits of a time signature are the font's digits.
Sign SignOf(BYTE code) {
    if (In(codeStdHead, code) || In(codeBoxHead, code) || In(codeCrossHead, code) || In(codeSlashHead, code) ||
        In(codeDrumHead, code) || In(codeCustomHead, code))
        return Sign::Head;
    if (In(codeAcci, code)) return Sign::Accidental;
    if (code == codeDot) return Sign::Dot;
    if (In(codeUpTail, code) || In(codeDownTail, code)) return Sign::Flag;
    for (const BYTE stem : {codeUpBar, codeDownBar, codeUpShortBar, codeUpLongBar, codeUpShortBarRight})
        if (code == stem) return Sign::Stem;
    for (const STMARK& clef : ClefTB)
        if (code == clef.byCode) return Sign::Clef;
    if ((code >= '0' && code <= '9') || In(codeTime, code)) return Sign::Time;
    return Sign::Other;
}

struct Placed {
    Sign sign;
    double space;  // the staff space of its font, device pixels
    const platform::RecordedGlyph* glyph;
};

// The least distance between the pixels of two glyphs, counted as a king moves (0 where
// they share a pixel, 1 where they touch), or limit when none is nearer.
int Distance(const platform::RecordedGlyph& a, const platform::RecordedGlyph& b, int limit) {
    int best = limit;
    for (const platform::InkRun& ra : a.runs) {
        for (const platform::InkRun& rb : b.runs) {
            const int dy = std::abs(ra.y - rb.y);
            if (dy >= best) continue;
            const int dx = std::max({0, rb.x0 - (ra.x1 - 1), ra.x0 - (rb.x1 - 1)});
            best = std::min(best, std::max(dx, dy));
        }
    }
    return best;
}

std::string Box(const RECT& r) {
    char text[64];
    std::snprintf(text, sizeof text, "(%ld, %ld)-(%ld, %ld)", static_cast<long>(r.left), static_cast<long>(r.top),
                  static_cast<long>(r.right - 1), static_cast<long>(r.bottom - 1));
    return text;
}

LONG Middle(const RECT& r) { return (r.top + r.bottom) / 2; }

// Two heads of one time: one column of a chord (or voices in unison), or the two sides
// of the stem a second shares, where both take in the stem's pixel column.
bool OneTime(const RECT& a, const RECT& b, double space) {
    if (std::abs(a.left - b.left) <= 1) return true;
    const LONG shared = std::min(a.right, b.right) - std::max(a.left, b.left);
    return shared >= 1 && shared <= 3 && std::abs(Middle(a) - Middle(b)) <= space;
}

// The white two signs need between them, in staff spaces: none (negative) when they may
// stand anywhere, 0 when they only must not share ink (a sign and its own note's, which
// stands right of an accidental and left of a dot), and more between the signs of
// different notes: half a space between heads, before an accidental and between a line's
// clef, key and time signature; a third between a flag and the next head; a quarter after
// a dot.
constexpr double kNone = -1, kInkOnly = 0, kHalf = 0.5, kThird = 1.0 / 3, kQuarter = 0.25;

double Room(const Placed& p, const Placed& q) {
    const Placed& a = p.sign <= q.sign ? p : q;
    const Placed& b = p.sign <= q.sign ? q : p;
    const RECT& ra = a.glyph->box;
    const RECT& rb = b.glyph->box;
    const auto leftOf = [](const RECT& x, const RECT& y) { return x.right <= y.left + 1; };
    switch (a.sign) {
        case Sign::Head:
            switch (b.sign) {
                case Sign::Head: return OneTime(ra, rb, a.space) ? kNone : kHalf;
                case Sign::Accidental: return leftOf(ra, rb) ? kHalf : kInkOnly;
                case Sign::Dot: return leftOf(rb, ra) ? kQuarter : kInkOnly;
                case Sign::Flag: return ra.left > rb.left + 1 ? kThird : kInkOnly;
                default: return kNone;
            }
        case Sign::Accidental:
            switch (b.sign) {
                case Sign::Flag:
                case Sign::Stem: return leftOf(rb, ra) ? kHalf : kInkOnly;
                case Sign::Clef:
                case Sign::Time: return kHalf;
                default: return kNone;
            }
        case Sign::Dot:
            if (b.sign == Sign::Flag || b.sign == Sign::Stem) return leftOf(ra, rb) ? kQuarter : kInkOnly;
            return kNone;
        case Sign::Clef: return b.sign == Sign::Time ? kHalf : kNone;
        default: return kNone;
    }
}

const char* RoomName(double room) { return room == kHalf ? "half" : room == kThird ? "a third of" : "a quarter of"; }

}  // namespace

std::vector<std::string> MusicOverlaps(const platform::Recording& rec) {
    std::vector<Placed> signs;
    for (const platform::RecordedCall& call : rec.calls) {
        if (call.op != platform::RecordedOp::Text || strcasecmp(call.state.fontFace.c_str(), "ZelkovaA") != 0) continue;
        // The music font's em is the staff's height: four spaces.
        const platform::RecordedState& st = call.state;
        const double scale = st.windowExt.cy != 0 ? std::fabs(static_cast<double>(st.viewportExt.cy) / st.windowExt.cy) : 1;
        const double space = std::fabs(static_cast<double>(st.fontHeight)) * scale / 4;
        for (const platform::RecordedGlyph& g : call.glyphs) {
            const Sign s = SignOf(g.code);
            if (s != Sign::Other && !g.runs.empty()) signs.push_back(Placed{s, space, &g});
        }
    }
    std::sort(signs.begin(), signs.end(),
              [](const Placed& a, const Placed& b) { return a.glyph->box.left < b.glyph->box.left; });
    std::vector<std::string> found;
    for (size_t i = 0; i < signs.size(); ++i) {
        const RECT& a = signs[i].glyph->box;
        const LONG reach = static_cast<LONG>(std::ceil(signs[i].space));
        for (size_t j = i + 1; j < signs.size() && signs[j].glyph->box.left < a.right + reach; ++j) {
            const RECT& b = signs[j].glyph->box;
            if (b.top >= a.bottom + reach || a.top >= b.bottom + reach) continue;
            const double room = Room(signs[i], signs[j]);
            if (room < 0) continue;
            const int pixels = static_cast<int>(std::ceil(room * std::min(signs[i].space, signs[j].space)));
            // The white pixels between them: -1 where they share ink, 0 where they touch.
            const int gap = Distance(*signs[i].glyph, *signs[j].glyph, pixels + 1) - 1;
            if (gap >= pixels) continue;
            std::string line = std::string(Name(signs[i].sign)) + " " + Box(a) + " and " + Name(signs[j].sign) + " " + Box(b);
            if (gap < 0)
                line += " share ink";
            else
                line += " leave " + std::to_string(gap) + " px between them, less than " + RoomName(room) +
                        " a staff space (" + std::to_string(pixels) + " px)";
            found.push_back(line);
        }
    }
    return found;
}
