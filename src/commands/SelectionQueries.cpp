// The selection as a list of symbol keys: the commands on selected notes walk that
// list instead of the selection entries.
#include "commands/SelectedSymbols.h"

#include <limits>
#include <vector>

#include "model/QNBlock.h"
#include "model/QNCtrlPoint.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNPage.h"
#include "model/QNStaff.h"
#include "model/QNSystem.h"
#include "model/SelRect.h"
#include "model/SharedHelpers.h"

namespace {

constexpr LONG kEverything = 32767;

void AddTree(std::vector<CQNMsg*>& out, CQNMsg* p) {
    out.push_back(p);
    if (p->m_byKind == QNMSG_BEAM || p->m_byKind == QNMSG_CHORD) ForEachMsg(p, [&out](CQNMsg* c) { AddTree(out, c); });
}

void AddStaves(std::vector<CQNMsg*>& out, const CTypedPtrArray<CPtrArray, CQNStaff*>& staves) {
    for (int s = 0; s < staves.GetSize(); ++s) {
        CQNStaff* pStaff = staves.GetAt(s);
        for (LONG m = 0; pStaff && m < pStaff->GetMeasNum(); ++m)
            if (CQNMeas* pMeas = pStaff->GetMeas(m)) ForEachMsg(pMeas, [&out](CQNMsg* p) { AddTree(out, p); });
    }
}

// Every symbol of the score's staves and ossia staves: measure by measure, each one's
// list in order, a beam or chord before its members.
std::vector<CQNMsg*> ScoreSymbols(CQNSystem& system) {
    std::vector<CQNMsg*> out;
    AddStaves(out, system.m_arrStaff);
    AddStaves(out, system.m_arrOssiaStaff);
    return out;
}

struct Collector {
    CQNDoc& doc;
    const tagSelRect& sel;
    bool bPerEntry;  // the per-entry form: rhythmic symbols only, chord notes marked
    int nCount = 0;

    void Write(const CQNMsg* pMsg) {
        doc.m_arrSelKey.Add(pMsg->m_dwKey);
        ++nCount;
    }

    // The left edge and vertical middle of the symbol's first handle, in page frame.
    static bool HitPoint(CQNMsg* pMsg, const CQNMeas* pMeas, const CQNBlock* pBlock, int nCol, int nStaff, POINT& pt) {
        return SelectionHitPoint(pMsg, pMeas, pBlock, nCol, nStaff, pt);
    }

    static bool In(const RECT& area, POINT pt) {
        return pt.x >= area.left && pt.x < area.right && pt.y >= area.top && pt.y < area.bottom;
    }

    // A chord's selected notes, the container's key before the first of them.
    void Container(CQNMsg* pContainer, CQNMsg* pChord, bool& bWritten, const CQNMeas* pMeas, const CQNBlock* pBlock,
                   int nCol, int nStaff, const RECT& area) {
        ForEachMsg(pChord, [&](CQNMsg* pNote) {
            POINT pt;
            if (pNote->m_byKind != QNMSG_NOTE || !HitPoint(pNote, pMeas, pBlock, nCol, nStaff, pt) || !In(area, pt))
                return;
            if (!bWritten) {
                if (pContainer != pChord) Write(pContainer);
                Write(pChord);
                bWritten = true;
            }
            if (bPerEntry) pNote->m_wFlags |= QNFLAG_CHORD_MEMBER;
            Write(pNote);
        });
    }

    void Measure(CQNMeas* pMeas, const CQNBlock* pBlock, int nCol, int nStaff, const RECT& area) {
        ForEachMsg(pMeas, [&](CQNMsg* pMsg) {
            POINT pt;
            switch (pMsg->m_byKind) {
                case QNMSG_NOTE:
                case QNMSG_REST:
                    if (HitPoint(pMsg, pMeas, pBlock, nCol, nStaff, pt) && In(area, pt)) Write(pMsg);
                    break;
                case QNMSG_BEAM: {
                    bool bWritten = false;
                    ForEachMsg(pMsg, [&](CQNMsg* pMember) {
                        if (pMember->m_byKind == QNMSG_CHORD) {
                            bWritten = false;
                            Container(pMsg, pMember, bWritten, pMeas, pBlock, nCol, nStaff, area);
                        } else if (pMember->m_byKind == QNMSG_NOTE || pMember->m_byKind == QNMSG_REST) {
                            if (!HitPoint(pMember, pMeas, pBlock, nCol, nStaff, pt) || !In(area, pt)) return;
                            if (!bWritten) {
                                Write(pMsg);
                                bWritten = true;
                            }
                            Write(pMember);
                        }
                    });
                    break;
                }
                case QNMSG_CHORD: {
                    bool bWritten = false;
                    Container(pMsg, pMsg, bWritten, pMeas, pBlock, nCol, nStaff, area);
                    break;
                }
                default:
                    if (bPerEntry) break;
                    if (HitPoint(pMsg, pMeas, pBlock, nCol, nStaff, pt) && In(area, pt)) Write(pMsg);
                    break;
            }
        });
    }

    // The area the entry selects in one measure of a line.
    RECT Area(const CQNBlock* pBlock, const CQNStaff* pStaff, const CQNMeas* pMeas, bool bOssia) const {
        const RECT all{-kEverything, -kEverything, kEverything, kEverything};
        const RECT none{0, 0, 0, 0};
        switch (sel.m_nKind) {
            case SELRECT_AREA: {
                RECT r = sel.m_rect;
                // A point on the right edge counts in lines, not in ossia lines.
                if (!bOssia && !bPerEntry) r.right = ClampToLong(r.right + 1LL);
                return r;
            }
            case SELRECT_MEAS:
                return sel.m_pMeas == pMeas ? all : none;
            case SELRECT_BLOCK_STAFF:
                return sel.m_pBlock == pBlock && sel.m_pStaff == pStaff ? all : none;
            case SELRECT_STAFF:
                return sel.m_pStaff == pStaff ? all : none;
            default:
                return none;
        }
    }

    void Run() {
        for (int p = 0; p < doc.m_arrPage.GetSize(); ++p) {
            const CQNPage* pPage = doc.m_arrPage.GetAt(p);
            if (!pPage || (sel.m_pPage && sel.m_pPage != pPage)) continue;
            ForEachShownMeas(*pPage, [this](const tagSHOWNMEAS& m) {
                Measure(m.pMeas, m.pBlock, m.nCol, m.nStaff, Area(m.pBlock, m.pStaff, m.pMeas, m.bOssia));
                return false;
            });
        }
    }
};

}  // namespace

int CQNDoc::GetSelMsgCount() {
    m_arrSelKey.RemoveAll();
    if (m_bSelectAllPages) {
        // Every symbol of the score is selected: the list holds them all, so that the
        // commands that read it act on the whole score and not on a stale selection.
        CQNSystem* pSystem = MainSystem();
        if (!pSystem) return 0;
        for (CQNMsg* p : ScoreSymbols(*pSystem)) m_arrSelKey.Add(p->m_dwKey);
        return pSystem->m_arrMsgMap.GetSize();
    }
    int n = 0;
    for (int e = 0; e < m_arrSelRect.GetSize(); ++e) {
        const tagSelRect* pSel = m_arrSelRect.GetAt(e);
        if (!pSel) continue;
        Collector c{*this, *pSel, false};
        c.Run();
        n += c.nCount;
    }
    return n < 1 ? n - 1 : n;
}

int CQNDoc::GetSelMsgCount(short nIndex) {
    m_arrSelKey.RemoveAll();
    if (nIndex < 0 || nIndex >= m_arrSelRect.GetSize() || !m_arrSelRect.GetAt(nIndex)) return 0;
    Collector c{*this, *m_arrSelRect.GetAt(nIndex), true};
    c.Run();
    return c.nCount < 1 ? c.nCount - 1 : c.nCount;
}

CQNMsg* CQNDoc::GetSelNote(int i, int nSystem) {
    if (i < 0 || i >= m_arrSelKey.GetSize() || nSystem < 0 || nSystem >= m_arrSystem.GetSize()) return nullptr;
    CQNSystem* pSystem = m_arrSystem.GetAt(nSystem);
    return pSystem ? pSystem->GetMsgFromMap(m_arrSelKey.GetAt(i)) : nullptr;
}

namespace {

// The first selected symbol of a kind and voice (0: any) that belongs to the system.
int FirstOnSel(CQNDoc& doc, BYTE kind, int nSystem, int nVoice, CQNMsg** ppMsg) {
    const std::vector<CQNMsg*> selected = SelectedSymbols(doc);
    if (nSystem < 0 || nSystem >= doc.m_arrSystem.GetSize()) return 0;
    const CQNSystem* pSystem = doc.m_arrSystem.GetAt(nSystem);
    for (CQNMsg* p : selected) {
        if (nVoice != 0 && p->m_byVoice != nVoice) continue;
        if (p->m_byKind != kind || p->m_pSystem != pSystem) continue;
        if (ppMsg) *ppMsg = p;
        return 1;
    }
    return 0;
}

}  // namespace

int CQNDoc::IsNoteOnSel(int nSystem, int nVoice, CQNMsg** ppMsg) {
    return FirstOnSel(*this, QNMSG_NOTE, nSystem, nVoice, ppMsg);
}

int CQNDoc::IsRestOnSel(int nSystem, int nVoice, CQNMsg** ppMsg) {
    return FirstOnSel(*this, QNMSG_REST, nSystem, nVoice, ppMsg);
}

int CQNDoc::IsBeamOnSel(int nSystem, int nVoice, CQNMsg** ppMsg) {
    return FirstOnSel(*this, QNMSG_BEAM, nSystem, nVoice, ppMsg);
}

void CQNDoc::SelectAllPages() { m_bSelectAllPages = 1; }

int CQNDoc::IsSelectAllPages() { return m_bSelectAllPages; }

void CQNDoc::SelectCurrentPage() {
    RemoveAllSelRect(1, 0);
    const CQNFileInfo& fi = m_FileInfo;
    const LONG w = fi.m_nLeftMargin + fi.m_lPrintWidth + fi.m_nRightMargin;
    const LONG h = fi.m_nTopMargin + fi.m_lPrintHeight + fi.m_nBottomMargin;
    // The whole sheet, in the frame of the page's printable area.
    POINT corner{0, 0};
    if (const CQNPage* pPage = GetCurrentPage()) corner = POINT{pPage->m_rcPage.left, pPage->m_rcPage.top};
    RECT rc{-corner.x, -corner.y, w - corner.x, h - corner.y};
    AddSelRect(SELRECT_AREA, &rc, nullptr, nullptr, nullptr);
    m_bSelectAllPages = 0;
}

std::vector<CQNMsg*> SelectedSymbols(CQNDoc& doc) {
    std::vector<CQNMsg*> out;
    const int n = doc.GetSelMsgCount();
    for (int i = 0; i < n && i < doc.m_arrSelKey.GetSize(); ++i)
        if (CQNMsg* p = doc.GetSelNote(i, 0)) out.push_back(p);
    return out;
}

int BackupSelection(CQNDoc& doc) { return doc.m_bSelectAllPages ? doc.Backup(1) : doc.SelMeasBackup(1); }

bool SelectionHitPoint(CQNMsg* pMsg, const CQNMeas* pMeas, const CQNBlock* pBlock, int nCol, int nStaff, POINT& pt) {
    if (pMsg->m_arrCtrlPoint.GetSize() == 0 || !pMsg->m_arrCtrlPoint.GetAt(0)) return false;
    const LONG x = static_cast<short>(pBlock->m_arrMeasX[nCol]) + pMeas->GetRealPosX(pMsg);
    const LONG y = static_cast<short>(pBlock->m_arrStaffY[nStaff]) + pMsg->ConvertYbyZoom(pMsg->m_nY);
    CRect rc;
    pMsg->ConvertRectByZoom(CRect(pMsg->m_arrCtrlPoint.GetAt(0)->m_rect), rc, 0);
    rc.OffsetRect(pBlock->m_rcBlock.left + x, pBlock->m_rcBlock.top + y);
    pt = POINT{rc.left, rc.top + rc.Height() / 2};
    return true;
}

void ForEachSelectedRange(CQNDoc& doc, int nEntry, int nVoice, bool (*opens)(BYTE kind), bool bWidenLeft,
                          const std::function<void(CQNMsg&)>& other,
                          const std::function<void(CQNMeas&, short x1, short x2, bool bLast)>& flush) {
    const int n = doc.GetSelMsgCount(static_cast<short>(nEntry));
    CQNMeas* pMeas = nullptr;
    short x1 = 0;
    short x2 = 0;
    for (int i = 0; i < n; ++i) {
        CQNMsg* p = doc.GetSelNote(i, 0);
        if (!p || nVoice == 0 || p->m_byVoice != nVoice) continue;
        if (!opens(p->m_byKind)) {
            if (other) other(*p);
            continue;
        }
        CQNMeas* pOwn = p->m_pParent && p->m_pParent->m_byObjectType == QNOBJ_MEAS ? static_cast<CQNMeas*>(p->m_pParent)
                                                                                   : nullptr;
        if (!pOwn) continue;
        if (pOwn != pMeas) {
            if (pMeas) flush(*pMeas, x1, x2, false);
            pMeas = pOwn;
            x1 = x2 = p->m_nX;
            continue;
        }
        if (bWidenLeft && p->m_nX < x1) x1 = p->m_nX;
        if (p->m_nX > x2) x2 = p->m_nX;
    }
    if (pMeas) flush(*pMeas, x1, x2, true);
}
