// What joins the staves of a line at its left edge (braces, brackets, second brackets)
// and the numbers of its measures.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <utility>
#include <vector>

#include "model/CtrlTool.h"
#include "model/QNBlock.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNStaff.h"
#include "render/GlyphTables.h"
#include "render/ScoreView.h"

namespace {

constexpr BYTE kBracketGroup = 2, kBraceGroup = kBraceBit, kSecondBracketGroup = 8;
constexpr int kDefaultBraceDenominator = 163;
// The brace shape as the settings keep it, over the denominator: width, inner x1,
// outer x3, inner x2, outer x4, inner y1, outer y3, inner y2, outer y4, offset.
constexpr short kDefaultBrace[10] = {46, 11, 17, 58, 62, 23, 19, 64, 54, 32};
enum { kW, kX1, kX3, kX2, kX4, kY1, kY3, kY2, kY4, kO };

int Percent(const CQNStaff* pStaff) { return pStaff && pStaff->m_nValue > 0 ? pStaff->m_nValue : 100; }

// The brace shape in use: the settings' own, or the default when they set none.
struct BraceShape {
    int D = kDefaultBraceDenominator;
    short v[10];
    explicit BraceShape(const CQNCtrlTool* pTool) {
        std::copy(std::begin(kDefaultBrace), std::end(kDefaultBrace), v);
        if (pTool && pTool->m_wBrace[0] > 0) {
            // A denominator of 0 (or below) would divide by zero: the default shape stands.
            D = pTool->m_wBrace[0];
            std::copy(pTool->m_wBrace + 1, pTool->m_wBrace + 11, v);
        }
    }
    // num parts of the denominator of a brace H high.
    LONG K(int num, LONG H) const { return static_cast<LONG>(static_cast<long long>(num) * H / D); }
    // How far the tip of a brace H high lies left of its right x.
    LONG Reach(LONG H) const { return K(v[kW], H) - K(v[kO], H); }
};

bool HasOpening(const CQNStaff* pStaff, BYTE byBit, bool bOpen) {
    if (!pStaff) return false;
    if (pStaff->m_byBracket[0] & byBit) return true;
    return !bOpen && (pStaff->m_byBracket[2] & byBit);
}

}  // namespace

int CScoreView::IsConnectStaff(CQNBlock& block, short nStaff, BYTE byBit) {
    return CQNDoc::IsConnectStaffEnd(block, nStaff, byBit);
}

// The rooms of the group kinds, measured with the full-size music font.
namespace {
struct GroupRooms {
    int bracket = 0;
    int second = 0;       // as drawn
    int secondNames = 0;  // as the staff names reserve it
};
}  // namespace

static GroupRooms MeasureRooms(CScoreView& view) {
    GroupRooms r;
    const int s = view.m_nLineSpace;
    r.bracket = view.GetTextExtent(static_cast<char>(codeBracket[0][0])).cx + s / 2;
    const int w2 = view.GetTextExtent(static_cast<char>(codeBracket[1][0])).cx;
    r.second = r.bracket + w2 + s / 2;
    r.secondNames = r.bracket + w2 + 2;
    return r;
}

// The room of each brace group of the line, in the order the groups close.
static std::vector<int> BraceRooms(CQNBlock& block, const GroupRooms& rooms, int nLineSpace) {
    std::vector<int> out;
    bool open2 = false, open4 = false, open8 = false;
    for (short k = 0; k < block.GetStaffNum(); ++k) {
        const CQNStaff* pStaff = block.GetStaff(k);
        if (HasOpening(pStaff, kBraceGroup, open4)) open4 = true;
        if (HasOpening(pStaff, kBracketGroup, open2)) open2 = true;
        if (HasOpening(pStaff, kSecondBracketGroup, open8)) open8 = true;
        if (open4 && CQNDoc::IsConnectStaffEnd(block, k, kBraceGroup)) {
            const int p = Percent(pStaff);
            int room = MulDiv(nLineSpace, p, 200);
            if (open8)
                room += MulDiv(rooms.second, p, 100);
            else if (open2)
                room += MulDiv(rooms.bracket, p, 100);
            out.push_back(room);
            open4 = false;
        }
        if (open2 && CQNDoc::IsConnectStaffEnd(block, k, kBracketGroup)) open2 = false;
        if (open8 && CQNDoc::IsConnectStaffEnd(block, k, kSecondBracketGroup)) open8 = false;
    }
    return out;
}

namespace {

struct StaffGroup {
    BYTE bit;
    int first, last;
};

// The line's staff groups, each from the staff it opens at to the staff it closes at,
// in the order the connectors are drawn.
std::vector<StaffGroup> LineGroups(CQNBlock& block) {
    std::vector<StaffGroup> out;
    const BYTE order[3] = {kBraceGroup, kBracketGroup, kSecondBracketGroup};
    int openedAt[3] = {-1, -1, -1};
    for (short k = 0; k < block.GetStaffNum(); ++k) {
        const CQNStaff* pStaff = block.GetStaff(k);
        for (int g = 0; g < 3; ++g) {
            if (HasOpening(pStaff, order[g], openedAt[g] >= 0)) openedAt[g] = openedAt[g] >= 0 ? openedAt[g] : k;
            if (openedAt[g] >= 0 && CQNDoc::IsConnectStaffEnd(block, k, order[g])) {
                out.push_back(StaffGroup{order[g], openedAt[g], k});
                openedAt[g] = -1;
            }
        }
    }
    return out;
}

// The top and bottom of a group's connector, relative to the line's origin.
std::pair<LONG, LONG> GroupSpan(const CScoreView& view, CQNBlock& block, int f, int j) {
    const CQNStaff* pF = block.GetStaff(static_cast<short>(f));
    const CQNStaff* pJ = block.GetStaff(static_cast<short>(j));
    const int pf = Percent(pF), pj = Percent(pJ);
    LONG th = MulDiv(view.m_nStaffHeight, pf, 100);
    if (pF && pF->m_byLineType == 5) th = MulDiv(view.m_nLineSpace, pf, 100) * (pF->m_byLines - 1);
    LONG bh = 0;
    if (f != j) {
        if (pF && (pF->m_byLineType == 3 || pF->m_byLineType == 4)) th = MulDiv(view.m_nStaffHeight, pf, 200);
        if (pJ && (pJ->m_byLineType == 3 || pJ->m_byLineType == 4)) bh = MulDiv(view.m_nStaffHeight, pj, 200);
    }
    const auto staffY = [&](int k) { return static_cast<LONG>(static_cast<WORD>(block.StaffY(k))); };
    return {staffY(f) - th, staffY(j) - bh};
}

}  // namespace

int CScoreView::DrawConnect(CQNBlock& block) {
    if (CQNBlock* pOf = OfPass(block); pOf != &block) return pOf ? DrawConnect(*pOf) : 0;
    const short n = block.GetStaffNum();
    if (!m_pDC || n < 1 || block.m_arrStaffY.GetSize() < n || block.m_arrMeasX.GetSize() < 1) return 1;
    bool bAny = false;
    for (short k = 0; k < n; ++k) {
        const CQNStaff* pStaff = block.GetStaff(k);
        if (pStaff && ((pStaff->m_byBracket[0] | pStaff->m_byBracket[2]) & (kBracketGroup | kBraceGroup | kSecondBracketGroup)))
            bAny = true;
    }
    if (!bAny) return 1;
    const GroupRooms rooms = MeasureRooms(*this);
    const std::vector<int> braceRooms = BraceRooms(block, rooms, m_nLineSpace);
    size_t nextBrace = 0;
    const LONG x0 = m_lOrgX + block.MeasX(0);
    for (const StaffGroup& g : LineGroups(block)) {
        const auto [top, bottom] = GroupSpan(*this, block, g.first, g.last);
        const int f = g.first;
        const COLORREF cr = m_pCtrlTool && f < 64 ? static_cast<COLORREF>(m_pCtrlTool->m_lTable[f]) : 0;
        if (g.bit == kBraceGroup) {
            const int room = nextBrace < braceRooms.size() ? braceRooms[nextBrace++] : m_nLineSpace / 2;
            DrawBrace(x0 - room, m_lOrgY + top, m_lOrgY + bottom, cr);
        } else if (g.bit == kBracketGroup) {
            DrawBracket(x0 - rooms.bracket, m_lOrgY + top, m_lOrgY + bottom, cr);
        } else {
            DrawDoubleBracket(x0 - rooms.second, m_lOrgY + top, m_lOrgY + bottom, cr);
        }
    }
    return 1;
}

int CScoreView::DrawBrace(int x, int nTop, int nBottom, COLORREF cr) {
    if (!m_pDC) return 1;
    const BraceShape shape(m_pCtrlTool);
    const short* v = shape.v;
    const LONG H = nBottom - nTop;
    const auto k = [&](int num) { return shape.K(num, H); };
    const LONG a = x;
    const LONG delta = shape.Reach(H);
    const LONG L = a - k(v[kO]) - delta;
    const POINT tip{a - delta, (nTop + nBottom) >> 1};
    POINT c1{L + k(v[kX1]), nTop + k(v[kY1])}, c2{L + k(v[kX2]), nTop + k(v[kY2])};
    POINT c3{L + k(v[kX3]), nTop + k(v[kY3])}, c4{L + k(v[kX4]), nTop + k(v[kY4])};
    if (c3.x < c1.x) {
        std::swap(c1, c3);
        std::swap(c2, c4);
    }
    const auto mirror = [&](POINT p) { return POINT{p.x, nBottom - (p.y - nTop)}; };
    const POINT upper[7] = {{a, nTop}, c3, c4, tip, c2, c1, {a, nTop}};
    const POINT lower[7] = {tip, mirror(c4), mirror(c3), {a, nBottom}, mirror(c1), mirror(c2), tip};
    CBrush brush(cr);
    CPen pen(PS_SOLID, 1, cr);
    CBrush* pOldBrush = m_pDC->SelectObject(&brush);
    CPen* pOldPen = m_pDC->SelectObject(&pen);
    for (const POINT* half : {upper, lower}) {
        m_pDC->BeginPath();
        m_pDC->PolyBezier(half, 7);
        m_pDC->EndPath();
        m_pDC->FillPath();
        m_pDC->PolyBezier(half, 7);
    }
    m_pDC->SelectObject(pOldPen);
    m_pDC->SelectObject(pOldBrush);
    return 1;
}

// A bracket of one glyph row: the column glyph repeated down the span, then the ends.
static void DrawBracketRow(CScoreView& view, int nRow, int x, int nTop, int nBottom, COLORREF cr) {
    if (!view.m_pDC) return;
    const COLORREF crOld = view.m_pDC->SetTextColor(cr);
    const char column = static_cast<char>(codeBracket[nRow][0]);
    const int H = view.m_nStaffHeight;
    const int step = std::max(1, H - 1);
    for (LONG y = nTop + H; y <= nBottom; y += step) view.DrawTextOut(x, y, &column, 1, 0);
    view.DrawTextOut(x, nBottom, &column, 1, 0);
    const char topEnd = static_cast<char>(codeBracket[nRow][1]);
    const char bottomEnd = static_cast<char>(codeBracket[nRow][2]);
    view.DrawTextOut(x, nTop, &topEnd, 1, 0);
    view.DrawTextOut(x, nBottom, &bottomEnd, 1, 0);
    view.m_pDC->SetTextColor(crOld);
}

int CScoreView::DrawBracket(int x, int nTop, int nBottom, COLORREF cr) {
    DrawBracketRow(*this, 0, x, nTop, nBottom, cr);
    return 1;
}

int CScoreView::DrawDoubleBracket(int x, int nTop, int nBottom, COLORREF cr) {
    DrawBracketRow(*this, 1, x, nTop, nBottom, cr);
    return 1;
}

short CScoreView::GetDispXByBrace(CQNBlock& block) {
    if (CQNBlock* pOf = OfPass(block); pOf != &block) return pOf ? GetDispXByBrace(*pOf) : 0;
    if (!m_pDC) return 0;
    const GroupRooms rooms = MeasureRooms(*this);
    int room = 0;
    bool open2 = false, open8 = false;
    for (short k = 0; k < block.GetStaffNum(); ++k) {
        const CQNStaff* pStaff = block.GetStaff(k);
        if (HasOpening(pStaff, kBracketGroup, open2)) {
            open2 = true;
            room = std::max(room, rooms.bracket);
        }
        if (HasOpening(pStaff, kSecondBracketGroup, open8)) {
            open8 = true;
            room = std::max(room, rooms.secondNames);
        }
        if (open2 && CQNDoc::IsConnectStaffEnd(block, k, kBracketGroup)) open2 = false;
        if (open8 && CQNDoc::IsConnectStaffEnd(block, k, kSecondBracketGroup)) open8 = false;
    }
    for (int r : BraceRooms(block, rooms, m_nLineSpace)) room = std::max(room, r);
    return static_cast<short>(room);
}

short CScoreView::GetBraceReach(CQNBlock& block) {
    if (CQNBlock* pOf = OfPass(block); pOf != &block) return pOf ? GetBraceReach(*pOf) : 0;
    const BraceShape shape(m_pCtrlTool);
    LONG reach = 0;
    for (const StaffGroup& g : LineGroups(block)) {
        if (g.bit != kBraceGroup) continue;
        const auto [top, bottom] = GroupSpan(*this, block, g.first, g.last);
        reach = std::max(reach, shape.Reach(bottom - top));
    }
    return static_cast<short>(std::clamp<LONG>(reach, 0, SHRT_MAX));
}

int CScoreView::DrawMeasNum(CQNBlock& block) {
    if (CQNBlock* pOf = OfPass(block); pOf != &block) return pOf ? DrawMeasNum(*pOf) : 0;
    if (block.m_byBlockKind == QNBLOCK_OSSIA) return 0;
    if (!m_pDC || !m_pDoc || !m_pCtrlTool || block.GetStaffNum() < 1 || block.m_arrStaffY.GetSize() < 1) return 1;
    CQNStaff* pFirstStaff = m_pDoc->GetStaff(0, 0);
    if (!pFirstStaff) return 1;
    const CQNCtrlTool& tool = *m_pCtrlTool;
    // The line's numbers follow the size of its first staff.
    const int p = Percent(block.GetStaff(0));
    // The document's spacing is read at that size, never written: the passes drawing
    // other pages read it meanwhile.
    const short savedLine = m_nLineSpace;
    const short docLine = static_cast<short>(MulDiv(m_pDoc->m_nLineSpace, p, 100));
    m_nLineSpace = static_cast<short>(MulDiv(m_nLineSpace, p, 100));

    const int position = LOWORD(tool.m_dwMeasNumPlace);
    const bool bBelow = HIWORD(tool.m_dwMeasNumPlace) == 2;
    const DWORD style = tool.m_dwMeasNumStyle;
    const bool bNoFirst = style & 1, bPickup = style & 2, bFromZero = style & 4, bFramed = style & 8;
    const int shape = HIWORD(style);
    const int last = block.GetStaffNum() - 1;
    LONG y0 = m_lOrgY + static_cast<WORD>(block.StaffY(bBelow ? std::min<int>(last, block.m_arrStaffY.GetSize() - 1) : 0));
    const LONG dist = docLine * tool.m_lMeasNumOffset / 4;
    y0 = bBelow ? y0 + dist : y0 - dist - 4 * m_nLineSpace;

    LOGFONTA lf = tool.m_lfFont5;
    lf.lfHeight = -std::abs(MulDiv(lf.lfHeight, m_nLogPixelsY, 72));
    CFont font;
    const bool bFont = font.CreateFontIndirect(&lf);
    CFont* pOldFont = bFont ? m_pDC->SelectObject(&font) : nullptr;
    const COLORREF crOld = m_pDC->SetTextColor(tool.m_crColor6);
    UINT align = TA_LEFT;
    if (position == 2) align = TA_RIGHT;
    if (position == 3) align = TA_CENTER;
    const UINT oldAlign =
        m_pDC->SetTextAlign(bFramed ? (TA_CENTER | TA_BASELINE) : (align | (bBelow ? TA_TOP : TA_BOTTOM)));
    TEXTMETRICA tm{};
    m_pDC->GetTextMetrics(&tm);
    const LONG a = tm.tmAscent;

    const LONG first = static_cast<WORD>(block.m_nFirstMeas);
    const LONG lastMeas = first + block.m_nMeasCount - 1;
    LONG k = first;
    if (bNoFirst && first == 0) k = 1;
    // Measures before k, each multi-measure rest counted by its length.
    LONG before = 0;
    const auto measuresIn = [&](LONG i) {
        LONG extra = 0;
        if (CQNMeas* pMeas = pFirstStaff->GetMeas(i)) {
            for (short m = 0; m < pMeas->GetMsgNum(); ++m) {
                const CQNMsg* pMsg = pMeas->GetMsg(m);
                if (pMsg && pMsg->m_byKind == QNMSG_LONGREST) extra += pMsg->m_nValue - 1;
            }
        }
        return 1 + extra;
    };
    for (LONG i = 0; i < k; ++i) before += measuresIn(i);
    const LONG step = tool.m_lMeasNumStep == 0 ? 1 : tool.m_lMeasNumStep;
    const LONG s0 = bFromZero ? 0 : 1;
    for (; k <= lastMeas; before += measuresIn(k), ++k) {
        const LONG n = before - (bPickup ? 1 : 0);
        bool bShow;
        if (step < 0) {
            bShow = k == first;
            if (k == 0 && (bNoFirst || bPickup)) bShow = false;
            if (n == 0 && !bNoFirst) bShow = true;
        } else {
            bShow = n == 0 || (n + s0) % step == 0 || (!bNoFirst && n + s0 == 0);
            if (n + (bPickup ? 1 : 0) == 0 && (bNoFirst || bPickup)) bShow = false;
            if (n == 0 && bNoFirst) bShow = false;
        }
        if (!bShow) continue;
        CQNMeas* pMeas = pFirstStaff->GetMeas(k);
        CQNStaff* pLineStaff = block.GetStaff(0);
        if (CQNMeas* pLineMeas = pLineStaff ? pLineStaff->GetMeas(k) : nullptr) pMeas = pLineMeas;
        if (!pMeas) continue;
        char text[16];
        std::snprintf(text, sizeof text, "%ld", static_cast<long>(n + s0));
        const int len = static_cast<int>(std::strlen(text));
        const LONG left = m_lOrgX + pMeas->m_rcMeas.left, right = m_lOrgX + pMeas->m_rcMeas.right;
        const LONG mid = (left + right) / 2;
        if (!bFramed) {
            const LONG x = position == 2 ? right : position == 3 ? mid : left;
            DrawTextOut(x, y0, text, len, 0);
            continue;
        }
        const LONG cx = std::max<LONG>(GetTextExtent(text, len).cx, a);
        CRect rc;
        if (position == 1)
            rc.SetRect(left, 0, left + cx, 0);
        else if (position == 2)
            rc.SetRect(right - cx, 0, right, 0);
        else
            rc.SetRect(mid - cx / 2, 0, mid - cx / 2 + cx, 0);
        rc.top = y0;
        rc.bottom = bBelow ? y0 + a : y0 - a;
        rc.NormalizeRect();
        rc.InflateRect(a / 2, a / 2);
        rc.OffsetRect(position == 1 ? a / 2 : position == 2 ? -a / 2 : 0, bBelow ? a / 2 : -a / 2);
        CPen pen(PS_SOLID, MulDiv(1, m_nLogPixelsY, 144), tool.m_crColor6);
        CPen* pOldPen = m_pDC->SelectObject(&pen);
        CGdiObject* pOldBrush = m_pDC->SelectStockObject(NULL_BRUSH);
        const LONG cxm = (rc.left + rc.right) / 2, cym = (rc.top + rc.bottom) / 2;
        LONG baseline = cym + a / 2;
        switch (shape) {
            case 1: m_pDC->Ellipse(&rc); break;
            case 2: {
                const int c = std::min(rc.Width(), rc.Height()) / 4;
                m_pDC->RoundRect(rc.left, rc.top, rc.right, rc.bottom, c, c);
                break;
            }
            case 3: {
                const POINT tri[4] = {{rc.left, rc.bottom}, {rc.right, rc.bottom}, {cxm, rc.top}, {rc.left, rc.bottom}};
                m_pDC->Polyline(tri, 4);
                baseline = rc.bottom - 3;
                break;
            }
            default: m_pDC->Rectangle(&rc); break;
        }
        if (pOldBrush) m_pDC->SelectObject(pOldBrush);
        m_pDC->SelectObject(pOldPen);
        DrawTextOut(cxm, baseline, text, len, 0);
    }
    m_pDC->SetTextAlign(oldAlign);
    m_pDC->SetTextColor(crOld);
    if (pOldFont) m_pDC->SelectObject(pOldFont);
    m_nLineSpace = savedLine;
    return 1;
}
