// Where a stem starts relative to its note head: the glyph stems the view draws, and
// line stems for hosts that draw stems of their own.
#include "model/QNMsg.h"
#include "render/ScoreView.h"

namespace {

// Head styles the stem offset tells apart.
constexpr short kHeadStandard = 1, kHeadCross = 2, kHeadSlash = 3, kHeadBox = 4;

}  // namespace

CSize CScoreView::GetFontBarPos(CQNMsg& note, short nHeadWidth, short nStem) {
    if (CQNMsg* pOf = OfPass(note); pOf != &note) return pOf ? GetFontBarPos(*pOf, nHeadWidth, nStem) : CSize(0, 0);
    (void)nHeadWidth;
    switch (static_cast<short>(note.m_lValue & 0xFFFF)) {
        case 0: {
            const int quarter = m_nLineSpace / 4;
            const short style = note.m_nHeadType;
            if (style == kHeadCross || style == kHeadSlash) return CSize(0, nStem < 0 ? -quarter : quarter);
            if (style == kHeadBox) return CSize(0, nStem < 0 ? quarter : -quarter);
            return CSize(0, 0);
        }
        case 2:
            return CSize(note.m_nCx, note.m_nCy);
        default:
            return CSize(0, 0);
    }
}

CSize CScoreView::GetBarPos(CQNMsg& note, short nHeadWidth, short nStem) {
    if (CQNMsg* pOf = OfPass(note); pOf != &note) return pOf ? GetBarPos(*pOf, nHeadWidth, nStem) : CSize(0, 0);
    // The stem-connection mode is the low word of the note's tuplet field.
    const short mode = static_cast<short>(note.m_lValue & 0xFFFF);
    const short style = note.m_nHeadType;
    switch (mode) {
        case 0: {
            const int quarter = m_nLineSpace / 4;
            const bool up = nStem <= 0;
            int dy = 0;
            if (style == kHeadCross || style == kHeadSlash) dy = up ? -quarter : quarter;
            if (style == kHeadBox) dy = up ? quarter : -quarter;
            return CSize(up ? nHeadWidth : 0, dy);
        }
        case 1:
            return CSize((style == kHeadCross || style == kHeadStandard) && nStem < 0 ? nHeadWidth : 0, 0);
        case 2:
            return CSize(note.m_nCx, MulDiv(note.m_nCy, m_nStaffSizePercent, 100));
        default:
            return CSize(0, 0);
    }
}
