// Drawing of one laid-out line. This is where the line's horizontal layout is
// finished: the heads at the start of each column are measured as they are drawn,
// and every measure learns where its content begins and how wide it is.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "model/CtrlTool.h"
#include "model/QNBlock.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNStaff.h"
#include "render/GlyphTables.h"
#include "render/ScoreView.h"
#include "render/detail/StaffFont.h"

namespace {

constexpr int kStaffColours = 64;

// Display flag bits of a measure.
constexpr BYTE kKeyShown = 0x02, kKeyHidden = 0x20;
constexpr BYTE kTimeShown = 0x04, kTimeHidden = 0x40;

// Colour of the staff at an index of the settings' staff colour table; staves past
// the table are drawn black.
COLORREF StaffColour(const CQNCtrlTool* pTool, int nIndex) {
    if (!pTool || nIndex < 0 || nIndex >= kStaffColours) return 0;
    return static_cast<COLORREF>(pTool->m_lTable[nIndex]);
}

bool KeyShown(BYTE byAttr) { return (byAttr & (kKeyShown | kKeyHidden)) == kKeyShown; }

bool SameTime(const CQNMeas& a, const CQNMeas& b) {
    return a.m_nDenominator == b.m_nDenominator && a.m_nNumerator == b.m_nNumerator &&
           a.m_byTimeSigKind == b.m_byTimeSigKind && std::memcmp(a.TimeSigText, b.TimeSigText, sizeof a.TimeSigText) == 0;
}

// The text of a time signature's number, at most three digits.
std::string Digits(short n) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%d", n % 1000);
    return buf;
}

// The width of a measure's note area from the room between its content start and its
// right end: an end bar with dots or two strokes takes its part; at least 1.
LONG ContentWidth(const CQNMeas& meas, LONG room, short sp) {
    if (meas.m_byEndBar == 2) room -= 2 * sp;
    else if (meas.m_byEndBar == 3 || meas.m_byEndBar == 4) room -= sp;
    return std::max<LONG>(room, 1);
}

// Gives a measure its content start and width, its symbols following; the measure
// before it in a line keeps a width of at least 1.
void SetContentArea(CQNMeas& meas, CQNMeas* pPrev, bool bFirst, short contentX, LONG contentW) {
    meas.MsgPosCorrect(contentX, static_cast<short>(contentW));
    meas.m_nContentX = contentX;
    meas.m_nWidth = static_cast<short>(contentW);
    if (bFirst || !pPrev) return;
    const short w = std::max<short>(pPrev->m_nWidth, 1);
    pPrev->MsgPosCorrect(pPrev->m_nContentX, w);
    pPrev->m_nWidth = w;
}

}  // namespace

short CScoreView::QNDrawBlock(CQNBlock& blockIn) {
    // A host's object when the pass draws a copy of its document.
    CQNBlock* pBlockOf = OfPass(blockIn);
    if (!pBlockOf) return -1;
    CQNBlock& block = *pBlockOf;
    const int n = block.GetStaffNum();
    const int M = block.m_nMeasCount;
    if (n < 1 || M < 1 || !m_pDC || !m_pDoc) return -1;
    if (block.m_arrMeasX.GetSize() < M || block.m_arrStaffY.GetSize() < n) return -1;

    CQNCtrlTool* pTool = m_pCtrlTool ? m_pCtrlTool : &m_pDoc->m_CtrlTool;
    // A measuring pass works the heads out and stops before the staves are drawn; only
    // a pass that lays out gives the measures their content start and width.
    const bool bDraw = m_nMeasuring == kDrawing;
    const bool bStore = m_nMeasuring != kMeasuringHeads;
    m_nMeasuredHead = -1;
    const bool bOssia = block.m_byBlockKind == QNBLOCK_OSSIA;
    const LONG F = static_cast<WORD>(block.m_nFirstMeas);
    const short sp = m_nLineSpace;
    const LONG width = block.m_rcBlock.right - block.m_rcBlock.left;

    std::vector<BYTE> clefState(n), keyKind(n);
    std::vector<short> keyCount(n);
    std::vector<short> D(M + 1), E(M + 1), X(M + 1);
    for (int j = 0; j < M; ++j) X[j] = block.MeasX(j);
    X[M] = block.m_arrMeasX.GetSize() > M ? block.MeasX(M) : static_cast<short>(width);
    std::vector<std::unique_ptr<CQNMeas>> courtesy;

    const auto staffOf = [&](int k) { return block.GetStaff(static_cast<short>(k)); };
    const auto staffY = [&](int k) { return static_cast<LONG>(static_cast<WORD>(block.StaffY(k))); };
    const auto colourOf = [&](const CQNStaff* pStaff) {
        return bOssia ? pTool->m_crOssia : StaffColour(pTool, pStaff->GetIndexInSystem());
    };

    LONG ox = 0, oy = 0;
    QNGetOrgXY(ox, oy);
    const COLORREF crText = m_pDC->GetTextColor();
    const LONG Lx = ox + block.m_rcBlock.left, Ly = oy + block.m_rcBlock.top;
    QNSetOrgXY(Lx, Ly);

    if (bDraw) DrawConnect(block);

    // Opening bar line across the whole line.
    CQNStaff* pFirst = staffOf(0);
    CQNStaff* pLast = staffOf(n - 1);
    const bool bOssiaBar = bOssia && pFirst && (pFirst->m_byVisible & QNSTAFF_SHOW_LEFT_LINE);
    if (bDraw && pFirst && pLast && (n != 1 || pTool->m_lSetting18 == 1 || bOssiaBar)) {
        const WORD p0 = static_cast<WORD>(pFirst->m_nValue);
        LONG e1 = m_nStaffHeight;
        if (pFirst->m_byLineType == 3 || pFirst->m_byLineType == 4) e1 /= 2;
        const LONG e2 = pLast->m_byLineType == 3 || pLast->m_byLineType == 4 ? m_nStaffHeight / 2 : 0;
        e1 = MulDiv(e1, p0, 100);
        if (pFirst->m_byLineType == 5) e1 = (pFirst->m_byLines - 1) * MulDiv(sp, p0, 100);
        CQNMeas bar;
        bar.m_byStartBar = 16;
        bar.m_byEndBar = 0;
        bar.m_nMeasX = X[0];
        bar.m_nStaffY = static_cast<short>(staffY(n - 1) - e2);
        const short top = static_cast<short>(Ly + staffY(0) - e1);
        m_lBarTop = top < 0 ? 0 : top;
        if (!bOssia || bOssiaBar) {
            m_crStaff = bOssia ? pTool->m_crOssia : StaffColour(pTool, pFirst->GetIndexInSystem());
            DrawBarLine(bar, p0, -100, 1);
        }
    }

    // Staff lines.
    m_nLineSizePercent = 0;
    for (int i = 0; bDraw && i < n; ++i) {
        CQNStaff* pStaff = staffOf(i);
        if (!pStaff) continue;
        const WORD p = static_cast<WORD>(pStaff->m_nValue);
        m_nLineSizePercent = std::max<short>(m_nLineSizePercent, static_cast<short>(p));
        Draw5Line(X[0], width, staffY(i), colourOf(pStaff), pStaff->m_byLineType, 16, p, pStaff->m_byLines);
    }
    m_nLineSizePercent = 100;

    if (bDraw && pTool->m_bShowMeasNum) DrawMeasNum(block);

    // The measure of staff k in column j: the courtesy column has its own.
    int nColumns = M;
    bool bCourtesy = false;
    short nCourtesyKeyWidth = 0;
    const auto measAt = [&](int k, int j) -> CQNMeas* {
        if (bCourtesy && j == M) return courtesy[k].get();
        CQNStaff* pStaff = staffOf(k);
        return pStaff ? pStaff->GetMeas(F + j) : nullptr;
    };

    // Whether the line ends with a courtesy column for the next line's key or time,
    // and then that column, W wide at the line's right end.
    const auto decideCourtesy = [&](CQNStaff* pStaff, CQNMeas* R) {
        CQNMeas* N = pStaff->GetMeas(pStaff->GetMeasIndex(R) + 1);
        if (!N) return;
        const bool bKeys = pTool->m_bySetting40 == 1;
        const bool bTimes = pTool->m_bySetting39 == 1;
        const BYTE byCancel = pTool->m_bySetting38;
        const bool bTimeChange =
            bTimes && (R->m_byViewAttr & (kTimeShown | kTimeHidden)) != kTimeHidden && !SameTime(*R, *N);
        bool bKeyChange = false;
        if (bKeys) {
            for (int m = 0; m < n; ++m) {
                CQNStaff* pS = staffOf(m);
                CQNMeas* Rm = pS ? pS->GetMeas(F + M - 1) : nullptr;
                CQNMeas* Nm = pS ? pS->GetMeas(F + M) : nullptr;
                if (Rm && Nm && KeyShown(Nm->m_byViewAttr) &&
                    (Nm->m_byKeyKind != Rm->m_byKeyKind || Nm->m_byKeyCount != Rm->m_byKeyCount))
                    bKeyChange = true;
            }
        }
        if (!bTimeChange && !bKeyChange) return;

        LONG W = sp;
        LONG keyWidth = 0;
        if (bKeys) {
            const LONG a = GetTextExtent(static_cast<char>(codeAcci[1])).cx;
            const LONG s = MulDiv(pTool->m_wKeyGap2, sp, 4);
            const LONG k = MulDiv(pTool->m_wKeyGap, sp, 4);
            for (int m = 0; m < n; ++m) {
                CQNStaff* pS = staffOf(m);
                CQNMeas* Rm = pS ? pS->GetMeas(F + M - 1) : nullptr;
                CQNMeas* Nm = pS ? pS->GetMeas(F + M) : nullptr;
                if (!Rm || !Nm || !KeyShown(Nm->m_byViewAttr)) continue;
                LONG w = 0;
                if (Nm->m_byKeyKind != Rm->m_byKeyKind || Rm->m_byKeyCount > Nm->m_byKeyCount) {
                    if (byCancel == 1 || (byCancel == 2 && Nm->m_byKeyCount == 0)) w = (a + s) * Rm->m_byKeyCount;
                    w += (a + s) * Nm->m_byKeyCount + k;
                } else if (Rm->m_byKeyCount < Nm->m_byKeyCount) {
                    if (byCancel == 1) w = (a + s) * Rm->m_byKeyCount;
                    w += (a + s) * Nm->m_byKeyCount + k;
                }
                keyWidth = std::max(keyWidth, w);
            }
            W += keyWidth;
        }
        if (bTimeChange) {
            const LONG g = keyWidth == 0 ? sp / 2 : MulDiv(pTool->m_wSetting9, sp, 4);
            LONG w = 0;
            const std::string den = Digits(N->m_nDenominator);
            if (N->m_byTimeSigKind == 0) {
                const std::string num = Digits(N->m_nNumerator);
                w = std::max(GetTextExtent(den.c_str(), static_cast<int>(den.size())).cx,
                             GetTextExtent(num.c_str(), static_cast<int>(num.size())).cx);
            } else if (N->m_byTimeSigKind == 3) {
                const int len = static_cast<int>(strnlen(N->TimeSigText, sizeof N->TimeSigText));
                w = std::max(GetTextExtent(den.c_str(), static_cast<int>(den.size())).cx,
                             GetTextExtent(N->TimeSigText, len).cx);
            } else if (N->m_byTimeSigKind < sizeof codeTime) {
                w = GetTextExtent(static_cast<char>(codeTime[N->m_byTimeSigKind])).cx;
            }
            W += static_cast<short>(w) + g;
        }
        nCourtesyKeyWidth = static_cast<short>(keyWidth);

        const LONG left = width - W;
        X[M] = static_cast<short>(left);
        courtesy.clear();
        for (int m = 0; m < n; ++m) {
            courtesy.push_back(std::make_unique<CQNMeas>());
            CQNMeas& T = *courtesy.back();
            CQNStaff* pS = staffOf(m);
            CQNMeas* Rm = pS ? pS->GetMeas(F + M - 1) : nullptr;
            CQNMeas* Nm = pS ? pS->GetMeas(F + M) : nullptr;
            T.m_rcMeas = RECT{left, 0, width, 0};
            T.m_nMeasX = static_cast<short>(left);
            T.m_byEndBar = 0;
            if (Rm) {
                if (bDraw) Rm->m_rcMeas.right = left;
                T.m_rcMeas.top = Rm->m_rcMeas.top;
                T.m_rcMeas.bottom = Rm->m_rcMeas.bottom;
                T.m_nStaffY = Rm->m_nStaffY;
                if (Rm->m_byEndingPos == 1 || Rm->m_byEndingPos == 3) {
                    T.m_byEndingPos = 3;
                    T.m_byEndingType = Rm->m_byEndingType;
                    T.m_byEndingStyle = Rm->m_byEndingStyle;
                    T.m_nEndingOffset = Rm->m_nEndingOffset;
                    T.m_byEndingHeight = Rm->m_byEndingHeight;
                    T.m_nEndingTextX = Rm->m_nEndingTextX;
                    T.m_nEndingTextY = Rm->m_nEndingTextY;
                    std::memcpy(T.m_szEndingText, Rm->m_szEndingText, sizeof T.m_szEndingText);
                }
                // The courtesy column takes the line's end bar as its start bar.
                const BYTE e = Rm->m_byEndBar;
                T.m_byStartBar = e == 16 ? 4 : (e == 2 || e == 3) ? 0 : e;
            }
            if (Nm) {
                T.m_pParent = Nm->m_pParent;
                T.m_byParentType = Nm->m_byParentType;
                T.m_byViewAttr = Nm->m_byViewAttr;
                T.m_byKeyKind = Nm->m_byKeyKind;
                T.m_byKeyCount = Nm->m_byKeyCount;
                T.m_nNumerator = Nm->m_nNumerator;
                T.m_nDenominator = Nm->m_nDenominator;
                T.m_byTimeSigKind = Nm->m_byTimeSigKind;
                std::memcpy(T.TimeSigText, Nm->TimeSigText, sizeof T.TimeSigText);
                T.m_byClef = Nm->m_byClef;
            }
            if (!bKeys) T.m_byViewAttr = static_cast<BYTE>((T.m_byViewAttr | kKeyHidden) & ~kKeyShown);
            if (!bTimes) T.m_byViewAttr = static_cast<BYTE>((T.m_byViewAttr | kTimeHidden) & ~kTimeShown);
        }
        nColumns = M + 1;
        bCourtesy = true;
    };

    for (int j = 0; j < nColumns; ++j) {
        const int first = j == 0;
        const bool bInCourtesy = bCourtesy && j == M;

        // Clef pass.
        short leftBar = 0, maxClef = 0;
        for (int k = 0; k < n; ++k) {
            CQNStaff* pStaff = staffOf(k);
            if (!pStaff) continue;
            CQNMeas* R = measAt(k, j);
            if (j == M - 1 && !bCourtesy && R) decideCourtesy(pStaff, R);
            if (!R) continue;
            QNSetOrgXY(Lx + X[j], Ly + staffY(k));
            m_pDC->SetTextColor(colourOf(pStaff));
            if (j > 0 && R->m_byStartBar == 4) leftBar = DrawMeasLeftBarA(R, D[j]);
            if (pStaff->m_byVisible & QNSTAFF_SHOW_CLEF) {
                if (CQNMeas* pClefMeas = pStaff->GetMeas(F + j))
                    maxClef = std::max(maxClef, DrawMeasClefA(pClefMeas, &clefState[k],
                                                              static_cast<short>(D[j] + leftBar), first));
            }
            QNSetOrgXY(Lx, Ly);
        }
        if (j == M - 1 && !bCourtesy && bDraw) {
            // The line's last measures reach its right end.
            for (int k = 0; k < n; ++k)
                if (CQNMeas* R = measAt(k, j)) R->m_rcMeas.right = width;
        }
        D[j] = static_cast<short>(D[j] + leftBar + maxClef);

        // Key pass.
        const short keyLead = pTool->m_wKeyGap;
        short maxKey = 0, maxExtra = 0;
        for (int k = 0; k < n; ++k) {
            CQNStaff* pStaff = staffOf(k);
            if (!pStaff || pStaff->m_byLineType != 1) continue;
            m_bCourtesy = bInCourtesy ? 1 : 0;
            m_nKeyLead = bInCourtesy ? static_cast<short>(keyLead / 2) : keyLead;
            CQNMeas* R = measAt(k, j);
            if (!R) continue;
            QNSetOrgXY(Lx + X[j], Ly + staffY(k));
            if (pStaff->m_byVisible & QNSTAFF_SHOW_KEY) {
                m_crStaff = StaffColour(pTool, pStaff->GetIndexInSystem());
                m_pDC->SetTextColor(m_crStaff);
                short extra = 0;
                const short w = DrawMeasKeySignA(R, &keyKind[k], &keyCount[k], D[j], first, &extra);
                maxKey = std::max(maxKey, w);
                maxExtra = std::max(maxExtra, extra);
            }
            QNSetOrgXY(Lx, Ly);
        }
        D[j] = static_cast<short>(D[j] + maxKey);
        E[j] = static_cast<short>(E[j] + maxExtra);
        m_nKeyLead = kNoLead;

        // Time pass.
        const short timeLead = pTool->m_wSetting9;
        short maxTime = 0;
        for (int k = 0; k < n; ++k) {
            CQNStaff* pStaff = staffOf(k);
            if (!pStaff) continue;
            m_nTimeLead = bInCourtesy && nCourtesyKeyWidth == 0 ? static_cast<short>(timeLead / 2) : timeLead;
            CQNMeas* R = measAt(k, j);
            if (!R) continue;
            QNSetOrgXY(Lx + X[j], Ly + staffY(k));
            if (pStaff->m_byVisible & QNSTAFF_SHOW_TIME) {
                m_pDC->SetTextColor(StaffColour(pTool, pStaff->GetIndexInSystem()));
                const short w = static_cast<short>(DrawMeasTimeSignA(R, F, static_cast<short>(j), D[j]) +
                                                   (first ? sp : 0));
                maxTime = std::max(maxTime, w);
            }
            QNSetOrgXY(Lx, Ly);
        }
        m_nTimeLead = kNoLead;
        D[j] = static_cast<short>(D[j] + maxTime);

        // Bar lines and content areas.
        int groupTop = -1, inGroup = 0;
        for (int k = 0; k < n; ++k) {
            CQNStaff* pStaff = staffOf(k);
            CQNMeas* R = measAt(k, j);
            if (!pStaff || !R) continue;
            const BYTE start = R->m_byStartBar;
            LONG bar = first && start == 2 ? sp : 0;
            LONG right = R->m_rcMeas.right;
            if (bDraw) {
                // A measure ends at the next one's bar line: this line's, also where
                // another line shows the measure and left its own end in it.
                if (j < M - 1) R->m_rcMeas.right = right = X[j + 1];
                R->m_nMeasX = static_cast<short>(first ? X[j] + D[j] : X[j]);
                R->m_nStaffY = static_cast<short>(staffY(k));
                m_lBarTop = -1;
                if (!inGroup && ((pStaff->m_byBracket[0] | pStaff->m_byBracket[2]) & 1)) {
                    inGroup = 1;
                    groupTop = k;
                }
                if (inGroup && IsConnectStaff(block, static_cast<short>(k), 1)) {
                    inGroup = 0;
                    if (groupTop != k) {
                        // This staff's bar line runs up through the whole group.
                        const short top = static_cast<short>(Ly + staffY(groupTop));
                        m_lBarTop = (top < 0 ? 0 : top) - 1;
                    }
                }
                const int drawLeft = start == 1 || start == 16 || (first && start == 5) ? 0 : 1;
                m_crStaff = StaffColour(pTool, k);
                // Before a courtesy column the line's double or plain end bar is the
                // courtesy measure's start bar.
                const BYTE endBar = R->m_byEndBar;
                if (bCourtesy && j == M - 1 && (endBar == 4 || endBar == 16)) R->m_byEndBar = 0;
                const LONG drawn = DrawBarLine(*R, static_cast<WORD>(pStaff->m_nValue),
                                               static_cast<short>(R->m_rcMeas.right), drawLeft);
                R->m_byEndBar = endBar;
                if (first) bar += drawn;
            } else {
                // The courtesy column is the drawing's own; the measure ends where the
                // drawing would end it: at the next bar line, or for the last one at the
                // line's end or its courtesy column.
                if (j >= M) continue;
                right = j < M - 1 ? X[j + 1] : bCourtesy ? X[M] : width;
            }
            const LONG gap = MulDiv(first ? pTool->m_wSetting10 : pTool->m_wSetting41, sp, 4);
            const short contentX = static_cast<short>(D[j] + bar + gap);
            const LONG contentW = ContentWidth(*R, right - X[j] - contentX, sp);
            if (first && k == 0) m_nMeasuredHead = contentX;
            if (bDraw) R->m_nMeasX = static_cast<short>(X[j] + contentX);
            if (bStore) SetContentArea(*R, pStaff->GetMeas(F + j - 1), first, contentX, contentW);
        }
    }
    QNSetOrgXY(Lx, Ly);
    if (!bDraw) {
        courtesy.clear();
        m_pDC->SetTextColor(crText);
        QNSetOrgXY(ox, oy);
        return 1;
    }

    // The staves with their measures, each at its own size; the curves that lie in the
    // line after all of them.
    std::vector<PendingCurve> curves;
    m_pPendingCurves = &curves;
    LineTuplets tuplets;
    m_pLineTuplets = &tuplets;
    for (int i = 0; i < n; ++i) {
        CQNStaff* pStaff = staffOf(i);
        if (!pStaff) continue;
        const short saveLine = m_nLineSpace, saveHeight = m_nStaffHeight;
        const int p = static_cast<WORD>(pStaff->m_nValue);
        m_nLineSpace = static_cast<short>(MulDiv(saveLine, p, 100));
        m_nStaffHeight = static_cast<short>(MulDiv(saveHeight, p, 100));
        std::unique_ptr<ScopedStaffFont> font;
        if (p != 100 && m_nLogPixelsY > 0)
            font = std::make_unique<ScopedStaffFont>(m_pDC, MulDiv(saveLine, p * 2880, m_nLogPixelsY * 100));
        m_nCurStaffIndex = pStaff->GetIndexInSystem();

        CQNStaff* pBelow = i + 1 < n ? staffOf(i + 1) : nullptr;
        CQNStaff* pAbove = i > 0 ? staffOf(i - 1) : nullptr;
        if (pBelow && pBelow->m_byLineType != 1) pBelow = nullptr;
        if (pAbove && pAbove->m_byLineType != 1) pAbove = nullptr;
        m_nDownStaffY = pBelow ? static_cast<short>(Ly + staffY(i + 1)) : -1;
        m_nDownStaffPercent = pBelow ? pBelow->m_nValue : -1;
        m_nUpStaffY = pAbove ? static_cast<short>(Ly + staffY(i - 1)) : -1;
        m_nUpStaffPercent = pAbove ? pAbove->m_nValue : -1;
        m_crStaff = StaffColour(pTool, i);
        m_lFirstMeasNo = F;
        m_lLastMeasNo = F + M - 1;
        m_lMeasOrgX = Lx;
        m_lMeasOrgY = Ly + staffY(i);
        m_nStaffSizePercent = static_cast<short>(p);
        m_pPrevMeas = nullptr;
        m_pCurMeas = nullptr;

        // Symbols of the staff itself are placed from the line's last staff. Every line
        // that shows the staff draws them: what their drawing works out here is this
        // line's, kept in nothing another line reads or a save keeps (what the drawing
        // reads back was settled as the pass opened: SettleStaffSymbols).
        if (pStaff->GetMsgNum() > 0) {
            QNSetOrgXY(Lx + X[0], Ly + staffY(n - 1));
            m_bStaffSymbols = true;
            for (short s = 0; CQNMsg* pMsg = pStaff->GetMsgFrom(s); ++s) QNDrawMsg(*pMsg, 0);
            m_bStaffSymbols = false;
            QNSetOrgXY(Lx, Ly);
        }

        LONG cur = F;
        for (int m = 0; m < nColumns; ++m, ++cur) {
            if (bCourtesy && m == M) {
                m_pCurMeas = courtesy[i].get();
                QNDrawMeas(*m_pCurMeas, static_cast<short>(m), 1);
                continue;
            }
            CQNMeas* R = pStaff->GetMeas(cur);
            if (!R) continue;
            m_pDownMeas = pBelow ? pBelow->GetMeas(cur) : nullptr;
            m_pUpMeas = pAbove ? pAbove->GetMeas(cur) : nullptr;
            m_lMeasOrgX = m_lOrgX;
            m_lMeasOrgY = m_lOrgY + R->m_nStaffY;
            m_pPrevMeas = m == 0 ? nullptr : m_pCurMeas;
            m_pCurMeas = R;
            m_bLastMeasOfLine = m == M - 1;
            m_nStaffSizePercent = static_cast<short>(p);
            QNDrawMeas(*R, static_cast<short>(m), 0);
        }
        // The staff's tuplets met before both their ends were drawn, in the staff's font.
        DrawPendingTuplets();
        font.reset();
        m_nLineSpace = saveLine;
        m_nStaffHeight = saveHeight;
    }
    DrawPendingCurves();
    m_pPendingCurves = nullptr;
    m_pLineTuplets = nullptr;
    // The courtesy measures go with this call.
    m_pCurMeas = m_pPrevMeas = m_pUpMeas = m_pDownMeas = nullptr;
    courtesy.clear();

    DrawCtrlRectOfBlock(block);
    m_pDC->SetTextColor(crText);
    QNSetOrgXY(ox, oy);
    return 1;
}
