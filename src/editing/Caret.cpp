// The caret, the document's insertion point for keyboard entry, and the mouse-cursor
// record that tells the host the beat and tick under the mouse. Every caret move keeps
// the current page, line, staff and measure (indices and pointers) consistent.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "editing/NearestLine.h"
#include "model/QNBlock.h"
#include "model/QNCtrlPoint.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNPage.h"
#include "model/QNStaff.h"
#include "model/QNSystem.h"

short g_nNoteMarkRightPos = 0;

short SetNoteMarkRightPos(int nValue) {
    g_nNoteMarkRightPos = static_cast<short>(nValue);
    return g_nNoteMarkRightPos;
}

namespace {

CQNSystem* ScoreOf(CQNDoc& doc) { return doc.m_arrSystem.GetSize() > 0 ? doc.m_arrSystem.GetAt(0) : nullptr; }

bool IsOssia(const CQNBlock* pBlock) { return pBlock && pBlock->m_byBlockKind == QNBLOCK_OSSIA; }

// The beats of a measure: its numerator, or the sum of an additive text signature. A
// measure whose beats cannot divide the 256 units of its width has none (0).
int BeatsOf(CQNMeas& meas) {
    LONG n = meas.m_nNumerator;
    if (n == -1) {
        CString text(meas.TimeSigText, static_cast<int>(strnlen(meas.TimeSigText, sizeof meas.TimeSigText)));
        n = CQNMeas::GetStringValue(&text);
    }
    return n > 0 && n <= 256 ? static_cast<int>(n) : 0;
}

// Notes, rests, chords and beams are what a playback beat can start on.
bool IsBeatSymbol(BYTE kind) {
    return kind == QNMSG_NOTE || kind == QNMSG_REST || kind == QNMSG_CHORD || kind == QNMSG_BEAM;
}

}  // namespace

CPoint CQNDoc::GetCaretXY() {
    CPoint pt(0, 0);
    if (!m_pCurPage || !m_pCurBlock) return pt;
    if (m_arrPage.GetSize() == 0 || m_nCurPage > m_arrPage.GetSize() - 1) return pt;
    if (m_nCurPage < 0) m_nCurPage = 0;
    // The current page by pointer: a jump to another page sets it before the index.
    CQNPage* pPage = m_pCurPage;
    if (pPage->m_arrBlock.GetSize() == 0) return pt;
    auto& lines = IsOssia(m_pCurBlock) ? pPage->m_arrOssiaBlock : pPage->m_arrBlock;
    if (lines.GetSize() == 0) return pt;
    if (m_nCurBlock > lines.GetSize() - 1) m_nCurBlock = static_cast<short>(lines.GetSize() - 1);
    if (m_nCurBlock < 0) m_nCurBlock = 0;
    CQNBlock* pBlock = lines.GetAt(m_nCurBlock);
    if (!pBlock) return pt;
    m_pCurBlock = pBlock;
    if (pBlock->GetStaffNum() == 0 || pBlock->m_nMeasCount <= 0) return pt;
    if (m_nCurStaff > pBlock->GetStaffNum() - 1) m_nCurStaff = static_cast<short>(pBlock->GetStaffNum() - 1);
    if (m_nCurStaff < 0) m_nCurStaff = 0;
    m_pCurStaff = pBlock->GetStaff(m_nCurStaff);
    if (m_nCurMeas >= pBlock->m_nMeasCount) m_nCurMeas = static_cast<short>(pBlock->m_nMeasCount - 1);
    if (m_nCurMeas < 0) m_nCurMeas = 0;
    m_pCurMeas = m_pCurStaff ? m_pCurStaff->GetMeas(pBlock->m_nFirstMeas + m_nCurMeas) : nullptr;
    m_nCaretMeasNo = static_cast<short>(pBlock->m_nFirstMeas + m_nCurMeas + 1);
    if (!m_pCurMeas || m_nCurMeas >= pBlock->m_arrMeasX.GetSize() || m_nCurStaff >= pBlock->m_arrStaffY.GetSize())
        return pt;
    pt.x = pPage->m_rcPage.left + pBlock->m_rcBlock.left + pBlock->MeasX(m_nCurMeas) + m_pCurMeas->m_nContentX;
    pt.y = pPage->m_rcPage.top + pBlock->m_rcBlock.top + pBlock->StaffY(m_nCurStaff);
    // Drawn inside the measure: never on its right bar line.
    if (m_nCaretX > 256) m_nCaretX = 254;
    if (m_nCaretX < 0) m_nCaretX = 0;
    pt.x += static_cast<short>((m_nCaretX * m_pCurMeas->m_nWidth) >> 8);
    return pt;
}

void CQNDoc::SetEditStatus(tagPOINT pt) {
    m_bSelectAllPages = 0;
    POINT rel{0, 0};
    CQNMeas* pMeas = GetPointedMeas(pt, &rel, 1, nullptr);
    if (!pMeas || !m_pCurMeas) return;
    // A point farther off than a 16-bit place reaches stands at that reach.
    m_nCaretX = m_pCurMeas->AbsXToMeasX(static_cast<short>(std::clamp<LONG>(rel.x, SHRT_MIN, SHRT_MAX)));
    if (CQNStaff* pStaff = m_pCurMeas->GetParentStaff())
        m_nCaretMeasNo = static_cast<short>(pStaff->GetMeasIndex(m_pCurMeas) + 1);
    if (m_nCaretX < 0) m_nCaretX = 0;
}

void CQNDoc::JumpToPage(int nPage) {
    int n = nPage < m_arrPage.GetSize() - 1 ? nPage : m_arrPage.GetSize() - 1;
    if (n <= 0) n = 0;
    m_nCurPage = static_cast<short>(n);
    m_pCurPage = m_arrPage.GetSize() > 0 ? m_arrPage.GetAt(n) : nullptr;
    if (m_pCurPage && m_pCurPage->GetBlockNum() > 0) {
        CQNBlock* pBlock = m_pCurPage->GetBlock(0);
        m_pCurBlock = pBlock;
        m_nCurBlock = 0;
        m_nCurMeas = 0;
        m_nCaretMeasNo = static_cast<short>(pBlock->m_nFirstMeas + 1);
        if (m_nCurStaff >= 0 && m_nCurStaff < pBlock->GetStaffNum()) {
            m_pCurStaff = pBlock->GetStaff(m_nCurStaff);
            m_pCurMeas = m_pCurStaff ? m_pCurStaff->GetMeas(pBlock->m_nFirstMeas) : nullptr;
        } else {
            m_nCurStaff = 0;
            m_pCurStaff = pBlock->GetStaffNum() > 0 ? pBlock->GetStaff(0) : nullptr;
        }
        m_nCaretX = 0;
        m_ptCaret = GetCaretXY();
    } else {
        // A page without lines keeps no line of another page as the caret's: the
        // commands on the current page would take it for one of this page's. One of the
        // page's own ossia lines stays current.
        bool bOwn = false;
        for (int b = 0; m_pCurPage && b < m_pCurPage->m_arrOssiaBlock.GetSize() && !bOwn; ++b)
            bOwn = m_pCurPage->m_arrOssiaBlock.GetAt(b) == m_pCurBlock;
        if (!bOwn) {
            m_pCurBlock = nullptr;
            m_pCurStaff = nullptr;
            m_pCurMeas = nullptr;
        }
    }
    RemoveAllSelRect(0, 1);
}

short CQNDoc::JumpToMeas(int n) {
    CQNSystem* pScore = ScoreOf(*this);
    if (!pScore || n < 1 || n > pScore->GetMeasNum()) {
        // Out of range: the current place is only repaired, so that it stays valid.
        if (m_arrPage.GetSize() == 0) return -1;
        if (m_nCurPage > m_arrPage.GetSize() - 1) m_nCurPage = static_cast<short>(m_arrPage.GetSize() - 1);
        if (m_nCurPage < 0) m_nCurPage = 0;
        m_pCurPage = m_arrPage.GetAt(m_nCurPage);
        if (!m_pCurPage || m_pCurPage->GetBlockNum() == 0) return -1;
        if (m_nCurBlock > m_pCurPage->GetBlockNum() - 1) m_nCurBlock = static_cast<short>(m_pCurPage->GetBlockNum() - 1);
        if (m_nCurBlock < 0) m_nCurBlock = 0;
        m_pCurBlock = m_pCurPage->GetBlock(m_nCurBlock);
        if (!m_pCurBlock || m_pCurBlock->GetStaffNum() == 0) return -1;
        if (m_nCurMeas + 1 >= m_pCurBlock->m_nMeasCount) {
            m_nCurMeas = static_cast<short>(m_pCurBlock->m_nMeasCount > 0 ? m_pCurBlock->m_nMeasCount - 1 : 0);
            if (m_nCurStaff > m_pCurBlock->GetStaffNum() - 1) m_nCurStaff = static_cast<short>(m_pCurBlock->GetStaffNum() - 1);
            if (m_nCurStaff < 0) m_nCurStaff = 0;
            m_pCurStaff = m_pCurBlock->GetStaff(m_nCurStaff);
            m_pCurMeas = m_pCurStaff ? m_pCurStaff->GetMeas(m_pCurBlock->m_nFirstMeas + m_nCurMeas) : nullptr;
        }
        return -1;
    }
    for (short p = 0; p < m_arrPage.GetSize(); ++p) {
        CQNPage* pPage = m_arrPage.GetAt(p);
        if (!pPage) continue;
        for (short b = 0; b < pPage->GetBlockNum(); ++b) {
            CQNBlock* pBlock = pPage->GetBlock(b);
            if (!pBlock || !(pBlock->m_nFirstMeas < n && n <= pBlock->m_nFirstMeas + pBlock->m_nMeasCount)) continue;
            if (pBlock->GetStaffNum() == 0) return -1;
            m_pCurBlock = pBlock;
            m_nCurBlock = b;
            m_pCurPage = pPage;
            m_pCurSystem = pBlock->m_pSystem;
            m_nCaretMeasNo = static_cast<short>(n);
            if (m_nCurStaff >= pBlock->GetStaffNum() || m_nCurStaff < 0) m_nCurStaff = 0;
            m_pCurStaff = pBlock->GetStaff(m_nCurStaff);
            m_pCurMeas = m_pCurStaff ? m_pCurStaff->GetMeas(n - 1) : nullptr;
            m_nCurMeas = static_cast<short>(n - (pBlock->m_nFirstMeas + 1));
            m_nCaretX = 0;
            m_ptCaret = GetCaretXY();
            if (p == m_nCurPage) return 1;
            m_nCurPage = p;
            RemoveAllSelRect(1, 0);
            return 2;
        }
    }
    return -1;
}

short CQNDoc::OneStepMeas(int nCode) {
    CQNSystem* pScore = ScoreOf(*this);
    if (nCode == 1) {
        if (m_nCaretMeasNo <= 1) return -1;
        --m_nCaretMeasNo;
        return JumpToMeas(m_nCaretMeasNo);
    }
    if (nCode == 2) {
        if (!pScore || m_nCaretMeasNo >= pScore->GetMeasNum()) return -1;
        ++m_nCaretMeasNo;
        return JumpToMeas(m_nCaretMeasNo);
    }
    return -1;
}

short CQNDoc::OneStep(int nCode) {
    switch (nCode) {
        case 1:
        case 2:
            if (IsOssia(m_pCurBlock)) return -2;
            return CaretMoveUpDown(nCode == 1 ? 1 : 0);
        case 3: {
            if (!m_pCurMeas) return -1;
            const short p = m_pCurMeas->GetMsgOfLeftPos(m_nCaretX);
            if (p != -1) {
                m_nCaretX = p;
                return 0;
            }
            if (m_nCaretMeasNo > 1) {
                const short nSaved = m_nCaretMeasNo;
                const short r = JumpToMeas(nSaved - 1);
                if (r > 0) {
                    if (m_pCurMeas) m_nCaretX = m_pCurMeas->GetMsgOfLeftPos(256);
                    if (m_nCaretX < 0) m_nCaretX = 0;
                    return r;
                }
                m_nCaretMeasNo = nSaved;
            }
            return -1;
        }
        case 4: {
            if (!m_pCurMeas) return -1;
            const short p = m_pCurMeas->GetMsgOfRightPos(static_cast<short>(m_nCaretX + 1));
            if (p != -1) {
                m_nCaretX = p;
                return 0;
            }
            const CQNSystem* pSystem = m_pCurBlock ? m_pCurBlock->m_pSystem : nullptr;
            if (!pSystem || m_nCaretMeasNo >= pSystem->GetMeasNum()) return -1;
            // An ossia line ends where its staff does: refused before anything moves.
            const int next = m_nCaretMeasNo + 1;
            if (IsOssia(m_pCurBlock)) {
                CQNStaff* pFirst = m_pCurBlock->GetStaffNum() > 0 ? m_pCurBlock->GetStaff(0) : nullptr;
                if (!pFirst || pFirst->GetMeasNum() < next) return -2;
            }
            m_nCaretMeasNo = static_cast<short>(next);
            const short r = JumpToMeas(next);
            if (r > 0) return r;
            --m_nCaretMeasNo;
            return -1;
        }
        default: return -1;
    }
}

short CQNDoc::CaretMoveUpDown(int bUp) {
    CQNPage* pPage = m_nCurPage >= 0 && m_nCurPage < m_arrPage.GetSize() ? m_arrPage.GetAt(m_nCurPage) : nullptr;
    if (!pPage || !m_pCurBlock) return -1;
    if (bUp) {
        if (m_nCurStaff > 0) {
            --m_nCurStaff;
            return JumpToMeas(m_nCaretMeasNo);
        }
        if (m_nCurBlock > 0) {
            --m_nCurBlock;
            m_pCurBlock = pPage->GetBlock(m_nCurBlock);
            if (!m_pCurBlock) return -1;
            m_nCurStaff = static_cast<short>(m_pCurBlock->GetStaffNum() - 1);
            m_nCaretMeasNo = static_cast<short>(m_pCurBlock->m_nFirstMeas + m_nCurMeas + 1);
            return JumpToMeas(m_nCaretMeasNo);
        }
        if (m_nCurPage <= 0) return -1;
        for (int p = m_nCurPage - 1; p >= 0; --p) {
            CQNPage* pEarlier = m_arrPage.GetAt(p);
            if (!pEarlier || pEarlier->GetBlockNum() == 0) continue;
            m_nCurPage = static_cast<short>(p);
            m_pCurPage = pEarlier;
            m_nCurBlock = static_cast<short>(pEarlier->GetBlockNum() - 1);
            m_pCurBlock = pEarlier->GetBlock(m_nCurBlock);
            m_nCaretMeasNo = static_cast<short>(m_pCurBlock->m_nFirstMeas + 1);
            JumpToMeas(m_nCaretMeasNo);
            return 2;
        }
        return -1;
    }
    if (m_nCurStaff < m_pCurBlock->GetStaffNum() - 1) {
        ++m_nCurStaff;
        return JumpToMeas(m_nCaretMeasNo);
    }
    if (m_nCurBlock < pPage->GetBlockNum() - 1) {
        ++m_nCurBlock;
        m_pCurBlock = pPage->GetBlock(m_nCurBlock);
        if (!m_pCurBlock) return -1;
        m_nCurStaff = 0;
        m_nCaretMeasNo = static_cast<short>(m_pCurBlock->m_nFirstMeas + m_nCurMeas + 1);
        return JumpToMeas(m_nCaretMeasNo);
    }
    if (m_nCurPage >= m_arrPage.GetSize() - 1) return -1;
    for (int p = m_nCurPage + 1; p < m_arrPage.GetSize(); ++p) {
        CQNPage* pLater = m_arrPage.GetAt(p);
        if (!pLater || pLater->GetBlockNum() == 0) continue;
        m_nCurPage = static_cast<short>(p);
        m_pCurPage = pLater;
        m_nCurBlock = 0;
        m_pCurBlock = pLater->GetBlock(0);
        m_nCurStaff = 0;
        m_nCaretMeasNo = static_cast<short>(m_pCurBlock->m_nFirstMeas + 1);
        JumpToMeas(m_nCaretMeasNo);
        return 2;
    }
    m_nCurPage = static_cast<short>(m_arrPage.GetSize() - 1);
    m_pCurPage = m_arrPage.GetAt(m_nCurPage);
    return 2;
}

CPoint CQNDoc::GetCaretPos(int& nHeight) {
    m_ptCaret = GetCaretXY();
    nHeight = 0;
    if (m_pCurStaff) {
        if (m_pCurStaff->m_byLineType == 5)
            nHeight = MulDiv(m_nLineSpace, m_pCurStaff->m_nValue * (m_pCurStaff->m_byLines - 1), 100);
        else
            nHeight = MulDiv(m_nLineSpace, m_pCurStaff->m_nValue, 25);
    }
    return CPoint(m_ptCaret);
}

void CQNDoc::SetCusorInfo(tagPOINT pt) {
    m_CursorInfo.pBlock = nullptr;
    m_CursorInfo.pMeas = nullptr;
    m_CursorInfo.pStaff = nullptr;
    CQNPage* pPage = m_nCurPage >= 0 && m_nCurPage < m_arrPage.GetSize() ? m_arrPage.GetAt(m_nCurPage) : nullptr;
    if (!pPage) return;
    CQNBlock* pBlock = NearestLine(*pPage, pt, 0, nullptr);
    if (!pBlock) return;
    POINT rel{0, 0};
    int nStaff = 0, nCol = 0;
    CQNMeas* pMeas = pBlock->GetNearMeasFromPoint(pt, &rel, &nStaff, &nCol);
    if (!pMeas) return;
    m_CursorInfo.pBlock = pBlock;
    m_CursorInfo.pMeas = pMeas;
    m_CursorInfo.pStaff = pMeas->GetParentStaff();
    const int percent = m_CursorInfo.pStaff ? m_CursorInfo.pStaff->m_nValue : 100;
    // Half a line spacing at the staff's size; never 0, which would divide by zero.
    int step = MulDiv(m_nLineSpace, percent, 200);
    if (step < 1) step = 1;
    // A point farther off than a 16-bit place reaches stands at that reach.
    m_CursorInfo.nX = pMeas->AbsXToMeasX(static_cast<short>(std::clamp<LONG>(rel.x, SHRT_MIN, SHRT_MAX)));
    int y = std::clamp<LONG>(rel.y, SHRT_MIN, SHRT_MAX);
    if (y >= 0) y += step >> 1;
    m_CursorInfo.nY = static_cast<short>(std::clamp(y / step * step, SHRT_MIN, SHRT_MAX));
    m_CursorInfo.nStaff = static_cast<short>(nStaff);
    m_CursorInfo.nMeas = static_cast<short>(nCol);
}

short CQNDoc::GetCusorPak(int bUseMouse) {
    CQNMeas* pMeas = bUseMouse ? m_CursorInfo.pMeas : m_pCurMeas;
    if (!pMeas) return 0;
    const int beats = BeatsOf(*pMeas);
    if (beats == 0) return 0;
    const int x = bUseMouse ? m_CursorInfo.nX : m_nCaretX;
    int beat = x / (256 / beats) + 1;
    if (beat < 1) beat = 1;
    if (beat > beats) beat = beats;
    return static_cast<short>(beat);
}

short CQNDoc::GetCusorTicks(int bUseMouse) {
    // The mouse is over no measure: there is no tick under it.
    if (bUseMouse && !m_CursorInfo.pMeas) return 0;
    CQNMeas* pMeas = bUseMouse ? m_CursorInfo.pMeas : m_pCurMeas;
    if (!pMeas) return 0;
    const int beat = GetCusorPak(bUseMouse);
    const int beats = BeatsOf(*pMeas);
    if (beats == 0 || beat == 0) return 0;
    const int x = bUseMouse ? m_CursorInfo.nX : m_nCaretX;
    const int length = pMeas->WholeCount;
    int t = MulDiv(length, x, 256) - MulDiv(length, beat - 1, beats);
    if (t < 1) t = 0;
    if (t > length / beats) t = length / beats;
    return static_cast<short>(t);
}

short CQNDoc::GetBeatCaretPos(int nBeat, int nBeats, int nMeas) {
    WORD best = 0xFFFF;
    for (int s = 0; s < GetStavesCount(-1); ++s) {
        CQNStaff* pStaff = GetStaff(s, 0);
        CQNMeas* pMeas = pStaff ? pStaff->GetMeas(nMeas) : nullptr;
        if (!pMeas || pMeas->WholeCount <= 0) continue;
        const LONG numerator = pMeas->m_nNumerator;
        auto beatOf = [&](const CQNMsg* p) { return p->m_nSecondTime * numerator / pMeas->WholeCount; };
        FindMsg(pMeas, [&](CQNMsg* p) {
            if (!IsBeatSymbol(p->m_byKind)) return false;
            if (p->m_byKind == QNMSG_BEAM) {
                CQNMsg* pMember = FindMsg(p, [&](CQNMsg* m) {
                    return beatOf(m) == nBeat && static_cast<WORD>(m->m_nX) < best;
                });
                if (pMember) {
                    best = static_cast<WORD>(pMember->m_nX);
                    return true;
                }
            }
            if (beatOf(p) == nBeat && static_cast<WORD>(p->m_nX) < best) {
                best = static_cast<WORD>(p->m_nX);
                return true;
            }
            return false;
        });
    }
    if (best != 0xFFFF) return static_cast<short>(best);
    return nBeats > 0 ? static_cast<short>(nBeat * 256 / nBeats) : static_cast<short>(0);
}

int CQNDoc::GetPlayCaretPos(int nMeas, int nBeats, int nBeat, CPoint& pt) {
    if (m_nCaretMeasNo != nMeas + 1) {
        m_nCaretMeasNo = static_cast<short>(nMeas + 1);
        JumpToMeas(nMeas + 1);
    }
    m_nCaretX = GetBeatCaretPos(nBeat, nBeats, nMeas);
    if (!m_pCurBlock || m_pCurBlock->GetStaffNum() == 0) {
        pt = CPoint(0, 0);
        return 0;
    }
    m_nCurStaff = static_cast<short>(m_pCurBlock->GetStaffNum() - 1);
    m_ptCaret = GetCaretXY();
    pt = CPoint(m_ptCaret);
    const int top = m_pCurBlock->m_arrStaffCtrl.GetSize() > 0 && m_pCurBlock->m_arrStaffCtrl.GetAt(0)
                        ? m_pCurBlock->m_arrStaffCtrl.GetAt(0)->m_rect.top
                        : 0;
    CQNStaff* pFirst = m_pCurBlock->GetStaff(0);
    const int percent = pFirst ? pFirst->m_nValue : 100;
    return std::abs(m_pCurBlock->LastStaffY() - top + MulDiv(4 * m_nLineSpace, percent - 100, 100));
}

short CQNDoc::GetCaretOnMeas() { return m_nCaretX; }

CQNMeas* CQNDoc::GetCusorMeas() { return m_pCurMeas; }

int CQNDoc::LPtoDP_YA(int nValue) { return nValue * m_nLineSpace >> 3; }
