// Clipboard blobs: copy, cut and paste of a selection through a self-contained byte
// block the host keeps between the calls.
//
// The blob: a 32-bit length T (these 4 bytes included), then optionally "STAF" and the
// record of a temporary clipboard system holding the copied staves and measures, then
// optionally "PAGE" and the records of copied page-level symbols up to T. The blob may
// come from another program's memory, so its reader trusts nothing in it: every read
// stays below T and any inconsistency fails the paste before the score changes.
#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "chords/ChordSymbol.h"
#include "model/ByteOrder.h"
#include "model/ClipboardSystem.h"
#include "model/CopyIdMap.h"
#include "model/ErrorHandling.h"
#include "model/QNBlock.h"
#include "model/QNCtrlPoint.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNPage.h"
#include "model/QNStaff.h"
#include "model/QNSystem.h"
#include "model/RichTextNameForm.h"
#include "model/SelRect.h"
#include "model/StreamRecords.h"

namespace {

constexpr BYTE kStafTag[4] = {'S', 'T', 'A', 'F'};
constexpr BYTE kPageTag[4] = {'P', 'A', 'G', 'E'};
constexpr DWORD kBlobHeader = 4;
constexpr DWORD kWorkBufferSize = 1000;
constexpr DWORD kCopyFailed = 0xFFFFFFFF;

bool IsRichText(BYTE kind) { return kind == QNMSG_TITLE || kind == QNMSG_RICHTEXT; }
bool IsNoteOrRest(BYTE kind) { return kind == QNMSG_NOTE || kind == QNMSG_REST; }
bool OfVoice(const CQNMsg& m, BYTE byVoice) { return byVoice == 0 || m.m_byVoice == byVoice; }

CQNSystem* ScoreOf(CQNDoc& doc) { return doc.m_arrSystem.GetSize() > 0 ? doc.m_arrSystem.GetAt(0) : nullptr; }

// A fresh clipboard staff of the line type, appended to the system; null.
CQNStaff* NewClipboardStaff(CQNSystem& system, BYTE byLineType) {
    auto* pStaff = new (std::nothrow) CQNStaff;
    if (!pStaff) {
        ShowErrorMessage(1);
        return nullptr;
    }
    pStaff->Initialize(&system, QNOBJ_STAFF);
    pStaff->m_pParent = &system;
    pStaff->m_byParentType = system.m_byObjectType;
    pStaff->m_byLineType = byLineType;
    system.m_arrStaff.Add(pStaff);
    return pStaff;
}

// A fresh measure under the staff, not yet in its list; null.
CQNMeas* NewClipboardMeas(CQNStaff& staff) {
    auto* pMeas = new (std::nothrow) CQNMeas;
    if (!pMeas) {
        ShowErrorMessage(1);
        return nullptr;
    }
    pMeas->Initialize(staff.m_pSystem, QNOBJ_MEAS);
    pMeas->m_pParent = &staff;
    pMeas->m_byParentType = staff.m_byObjectType;
    return pMeas;
}

void DeleteStaffAt(CQNSystem& system, int i) {
    delete system.m_arrStaff.GetAt(i);
    system.m_arrStaff.RemoveAt(i);
}

bool StaffIsEmpty(const CQNStaff& staff) {
    for (LONG m = 0; m < staff.GetMeasNum(); ++m)
        if (staff.GetMeas(m)->GetMsgNum() > 0) return false;
    return true;
}

// A symbol's first handle moved to where the symbol stands in its measure.
bool HandleRect(CQNMeas& meas, CQNMsg& msg, CRect& rc) {
    if (msg.m_arrCtrlPoint.GetSize() == 0 || !msg.m_arrCtrlPoint.GetAt(0)) return false;
    rc = CRect(msg.m_arrCtrlPoint.GetAt(0)->m_rect);
    rc.OffsetRect(meas.GetRealPosX(&msg), msg.m_nY);
    return true;
}

bool Meets(const CRect& a, const CRect& b) {
    CRect r;
    return r.IntersectRect(&a, &b) != 0;
}

// The notes and rests of a measure in time order (chords split).
std::vector<CQNMsg*> NotesAndRestsInTime(CQNMeas& meas) {
    std::vector<CQNMsg*> v;
    meas.ResetGetNextMsg(0, 1, 0);
    for (short cur = 0;;) {
        CQNMsg* p = meas.GetNextMsg(cur);
        if (!p) break;
        if (IsNoteOrRest(p->m_byKind)) v.push_back(p);
    }
    return v;
}

// Whether a page-level symbol's handles meet a page rectangle.
bool PageSymbolMeets(CQNMsg& msg, const RECT& rc) {
    for (int h = 0; h < msg.m_arrCtrlPoint.GetSize(); ++h) {
        CQNCtrlPoint* p = msg.m_arrCtrlPoint.GetAt(h);
        if (!p) continue;
        CRect r(p->m_rect);
        r.OffsetRect(msg.m_nX, msg.m_nY);
        if (Meets(r, CRect(rc))) return true;
    }
    return false;
}

// The symbols a beam or chord owns (and theirs) take it as their parent, as a read of
// a list that is no measure's gives them: only a measure's read puts the members of its
// beams and chords under the measure.
void ParentMembersAsRead(CQNMsg& container) {
    ForEachMsgAt(&container, [&container](CQNMsg* pMember, short i) {
        if (pMember == &container || container.m_arrMsgEntry.GetAt(i)->byOwned != 1) return MsgWalk::Next;
        pMember->m_pParent = &container;
        pMember->m_byParentType = container.m_byObjectType;
        ParentMembersAsRead(*pMember);
        return MsgWalk::Next;
    });
}

}  // namespace

// ---- beams that lose members --------------------------------------------------------------

// Rests at the end of a beam, then at its start, leave it for the measure; a beam left
// with one member gives it to the measure and goes, an empty one goes. True when the
// beam is gone.
bool TidyBeamRests(CQNMeas& meas, CQNMsg* pBeam) {
    // A rest the measure cannot list stays in the beam rather than be lost.
    auto moveOut = [&](short i) {
        CQNMsg* pRest = pBeam->GetMsg(i);
        if (meas.AddMsg(pRest, 1) != 1) return false;
        pBeam->RemoveAt(i);
        return true;
    };
    for (;;) {
        const short n = pBeam->GetMsgNum();
        CQNMsg* pLast = n > 0 ? pBeam->GetMsg(static_cast<short>(n - 1)) : nullptr;
        if (!pLast || pLast->m_byKind != QNMSG_REST || pBeam->GetMsgNum() != n) break;
        if (!moveOut(static_cast<short>(n - 1))) break;
    }
    for (;;) {
        CQNMsg* pFirst = pBeam->GetMsgNum() > 0 ? pBeam->GetMsg(0) : nullptr;
        if (!pFirst || pFirst->m_byKind != QNMSG_REST) break;
        if (!moveOut(0)) break;
    }
    if (pBeam->GetMsgNum() > 1) return false;
    meas.DisAssembleBeam(pBeam);
    return true;
}

// ---- copying symbols -----------------------------------------------------------------------

namespace {
// A tie, slur or tuplet bracket joins the copy of a later note when its first note was
// copied; the last one to join is its end. 1 joined (pCopy the link's copy), 0 nothing
// to join, -1 when the copy was found but could not be entered (memory): the copy's
// link would lose its last note, and the caller copying that note must fail.
int JoinLinkCopy(const CQNMsg& link, CQNObject* pParent, CQNMsg*& pCopy) {
    pCopy = nullptr;
    if (!IsLinkKind(link.m_byKind)) return 0;
    tagMSGENTRY probe;
    if (!GetIdFromCopyMap(link.m_dwKey, &probe)) return 0;
    CQNMsg* pFound = pParent->m_pSystem->GetMsgFromMap(probe.dwKey);
    if (!pFound) return 0;
    pFound->m_lNoteHeight = static_cast<LONG>(pParent->m_dwKey);
    if (!pParent->TemporaryMsg(pFound)) return -1;
    pCopy = pFound;
    return 1;
}
}  // namespace

CQNMsg* CQNMsg::CopyToParent(CQNObject* pParent, BYTE byOwned) {
    if (!pParent || !pParent->m_pSystem) return nullptr;
    CQNSystem* pSystem = pParent->m_pSystem;
    if (!byOwned) {
        CQNMsg* pCopy = nullptr;
        static_cast<void>(JoinLinkCopy(*this, pParent, pCopy));
        return pCopy;
    }
    const bool bChordSymbol = m_byKind == QNMSG_CHORDSYMBOL && dynamic_cast<CChordSymbol*>(this);
    CQNMsg* pCopy = bChordSymbol ? new (std::nothrow) CChordSymbol : new (std::nothrow) CQNMsg;
    if (!pCopy) {
        ShowErrorMessage(1);
        return nullptr;
    }
    if (bChordSymbol && !static_cast<CChordSymbol*>(pCopy)->CChordSymbol::CreateFrom(this)) {
        delete pCopy;
        return nullptr;
    }
    // Rich texts carry their fonts by face name out of a document and by number into one.
    std::vector<BYTE> named;
    CQNDoc* pSourceDoc = m_pSystem && CQNSystem::IsLive(m_pSystem) ? m_pSystem->m_pDoc : nullptr;
    bool bHeadMade = true;
    if (IsRichText(m_byKind) && pSourceDoc && m_pHead &&
        ConvertRichTextNameForm(m_pHead, m_wHeadLen, pSourceDoc->m_FontDatas, named))
        bHeadMade = pCopy->SetHead(static_cast<short>(named.size()), named.data()) > 0;
    else if (m_pHead && m_wHeadLen)
        bHeadMade = pCopy->SetHead(static_cast<short>(m_wHeadLen), m_pHead) > 0;
    // A text or lyric without its head would be copied empty (reported already).
    if (!bHeadMade) {
        delete pCopy;
        return nullptr;
    }
    pCopy->Initialize(pSystem, QNOBJ_MSG);
    pCopy->m_dwColor = m_dwColor;
    pCopy->m_nX = m_nX;
    pCopy->m_nY = m_nY;
    pCopy->m_nCx = m_nCx;
    pCopy->m_nCy = m_nCy;
    pCopy->m_byParen = m_byParen;
    pCopy->m_wSize = m_wSize;
    pCopy->m_byKind = m_byKind;
    pCopy->m_nHeadType = m_nHeadType;
    pCopy->m_wLengthCode = m_wLengthCode;
    pCopy->m_byVoice = m_byVoice;
    pCopy->m_nSecondTime = m_nSecondTime;
    pCopy->m_wFlags = m_wFlags;
    pCopy->m_lNoteHeight = m_lNoteHeight;
    pCopy->m_byMark1 = m_byMark1;
    pCopy->m_byMark2 = m_byMark2;
    pCopy->m_byAccidental = m_byAccidental;
    pCopy->m_byDots = m_byDots;
    pCopy->m_nStemDraw = m_nStemDraw;
    pCopy->m_nMarkGap = m_nMarkGap;
    pCopy->m_nDotGap = m_nDotGap;
    pCopy->m_nAcciGap = m_nAcciGap;
    pCopy->m_lValue = m_lValue;
    pCopy->m_nValue = m_nValue;
    pCopy->m_nStartTime = m_nStartTime;
    pCopy->m_nPlayTime = m_nPlayTime;
    DWORD dwKey = pSystem->GetKey(m_dwKey);
    // The key table keeps what it gave each source key until it is released: a second
    // copy of the same symbol (two copy routines in turn, with no paste between to
    // release it) would take the first copy's key, and the list would hold that symbol
    // twice. A key that names a symbol already is not taken; the table starts afresh.
    if (bool bStale = false; dwKey != 0 && pSystem->PeekMsgInMap(dwKey, bStale)) {
        pSystem->ReleaseKey();
        dwKey = pSystem->GetKey(m_dwKey);
    }
    if (dwKey == 0 || !pSystem->AddMsgToMap(dwKey, pCopy, 0)) {
        delete pCopy;
        return nullptr;
    }
    if (pParent->InsertMsg(pParent->GetMsgNum(), pCopy, 1, 1) < 0) {
        pSystem->RemoveMsgFromMap(dwKey);
        return nullptr;
    }
    pCopy->MakeMsgCtrlPoint();
    // A link names its notes by key: the copies' keys, never the source's, which mean
    // nothing in the copy's system.
    if (IsLinkKind(m_byKind)) {
        pCopy->m_lValue = static_cast<LONG>(pParent->m_dwKey);
        pCopy->m_lNoteHeight = static_cast<LONG>(pParent->m_dwKey);
        AddCopyIdMap(m_dwKey, pCopy->m_dwKey);
    }
    // A chord or beam short of a member is not a copy: one whose owned child could not
    // be copied goes again, and the caller learns of it.
    bool bWhole = true;
    ForEachMsgAt(this, [&](CQNMsg* pChild, short i) {
        CQNMsg* pJoined = nullptr;
        const bool bCopied = m_arrMsgEntry.GetAt(i)->byOwned ? pChild->CopyToParent(pCopy, 1) != nullptr
                                                              : JoinLinkCopy(*pChild, pCopy, pJoined) >= 0;
        if (bCopied) return MsgWalk::Next;
        bWhole = false;
        return MsgWalk::Stop;
    });
    if (!bWhole) {
        for (short i = static_cast<short>(pParent->GetMsgNum() - 1); i >= 0; --i)
            if (pParent->m_arrMsgEntry.GetAt(i)->dwKey == dwKey) {
                pParent->RemoveMsgAt(i);
                break;
            }
        return nullptr;
    }
    return pCopy;
}

void CQNMsg::OffsetX(short dx) {
    m_nX = static_cast<short>(m_nX + dx);
    if (m_byKind == QNMSG_BEAM) m_nCx = static_cast<short>(m_nCx + dx);
    if (m_byKind == QNMSG_BEAM || m_byKind == QNMSG_CHORD) ForEachMsg(this, [dx](CQNMsg* p) { p->OffsetX(dx); });
}

// ---- copying measures and lines ------------------------------------------------------------

short CQNMeas::CopyToSelRect(CQNMeas* pTarget, int bRect, CRect rc, BYTE byVoice, int bCut) {
    if (!pTarget) return -1;
    if (bCut && (!IsEnoughMemory(1000000) || !ObjectBackup())) return -1;
    // A target left without the measure's head data would pass for a whole copy.
    const short nHead = static_cast<short>(m_pHead ? m_wHeadLen : 0);
    if (pTarget->SetHead(nHead, m_pHead) != nHead) return -1;
    CQNStaff* pSourceStaff = GetParentStaff();
    CQNStaff* pTargetStaff = pTarget->GetParentStaff();
    if (pSourceStaff && pTargetStaff) pTargetStaff->m_nKey = pSourceStaff->m_nKey;
    pTarget->m_byClef = m_byClef;
    pTarget->m_byKeyKind = m_byKeyKind;
    pTarget->m_byKeyCount = m_byKeyCount;
    pTarget->m_byNaturalCount = m_byNaturalCount;

    // Notes and rests: selected by the one-pixel column at their handle's left edge.
    auto selectedBy = [&](CQNMsg& m, bool bWhole) {
        if (!bRect) return true;
        CRect h;
        if (!HandleRect(*this, m, h)) return false;
        if (!bWhole) h.right = h.left + 1;
        return Meets(h, rc);
    };
    // A symbol that could not be copied must not be cut, nor the copy pass as whole.
    for (CQNMsg* p : NotesAndRestsInTime(*this))
        if (OfVoice(*p, byVoice) && selectedBy(*p, false) && !p->CopyToParent(pTarget, 1)) return -1;
    if (bCut) {
        RemainNoteRest();
        CQNDoc* pDoc = m_pSystem ? m_pSystem->m_pDoc : nullptr;
        for (CQNMsg* p : NotesAndRestsInTime(*this)) {
            // The same test as the copy's: a note goes only when it went into the copy.
            if (!OfVoice(*p, byVoice) || !selectedBy(*p, false)) continue;
            // The links of a note that goes come off first, so that no note kept names
            // it; a note of a chord passes a bracket to the chord's next note.
            if (pDoc) {
                CQNMsg* pSaved = pDoc->m_pPointedChord;
                CQNMsg* pParent = dynamic_cast<CQNMsg*>(p->m_pParent);
                pDoc->m_pPointedChord = pParent && pParent->m_byKind == QNMSG_CHORD ? pParent : nullptr;
                pDoc->TupletMsgDelProc(p);
                pDoc->TieSlurMsgDelProc(p);
                pDoc->m_pPointedChord = pSaved;
            }
            DeleteMsg(p, 1);
        }
    }

    // Shift the copy to start at x 0.
    pTarget->ResetGetNextMsg(1, 1, 0);
    std::vector<CQNMsg*> timed;
    for (short cur = 0;;) {
        CQNMsg* p = pTarget->GetNextMsg(cur);
        if (!p) break;
        if (IsNoteOrRest(p->m_byKind) || p->m_byKind == QNMSG_CHORD) timed.push_back(p);
    }
    short x0 = 0;
    for (CQNMsg* p : timed)
        if (!(p->m_wFlags & QNFLAG_GRACE)) {
            x0 = p->m_nX;
            break;
        }
    LONG maxX = 0;
    for (CQNMsg* p : timed)
        if (!(p->m_wFlags & QNFLAG_GRACE)) {
            p->m_nX = static_cast<short>(p->m_nX - x0);
            maxX = std::max<LONG>(maxX, p->m_nX);
        }
    for (CQNMsg* p : timed)
        if (p->m_wFlags & QNFLAG_GRACE) p->m_nX = static_cast<short>(p->m_nX - x0);
    pTarget->m_nValue = byVoice;
    pTarget->m_lValue = maxX;

    // The other symbols; beams are tidied in the source, not copied.
    std::vector<CQNMsg*> beams;
    bool bCopied = true;
    ForEachMsgAt(this, [&](CQNMsg* p, short i) {
        if (!OfVoice(*p, byVoice)) return MsgWalk::Next;
        const BYTE kind = p->m_byKind;
        if (IsNoteOrRest(kind) || kind == QNMSG_CLEF || kind == QNMSG_CHORD) return MsgWalk::Next;
        if (kind == QNMSG_BEAM) {
            beams.push_back(p);
            return MsgWalk::Next;
        }
        if (!selectedBy(*p, true)) return MsgWalk::Next;
        CQNMsg* pCopy = p->CopyToParent(pTarget, 1);
        if (!pCopy) {
            bCopied = false;
            return MsgWalk::Next;
        }
        pCopy->OffsetX(static_cast<short>(-x0));
        if (!bCut) return MsgWalk::Next;
        RemoveMsgAt(i);
        return MsgWalk::Removed;
    });
    for (CQNMsg* pBeam : beams)
        if (CQNMsg::IsValidMsg(pBeam, m_pSystem)) TidyBeamRests(*this, pBeam);
    pTarget->m_nMeasX = x0;
    ForEachMsg(pTarget, [pTarget](CQNMsg* p) {
        if (IsRhythmicKind(p->m_byKind)) p->ChangeParent(pTarget);
    });
    if (byVoice) {
        pTarget->AutoBindByChord(byVoice);
    } else {
        for (BYTE v = 1; v <= 8; ++v) pTarget->AutoBindByChord(v);
    }
    return bCopied ? 1 : -1;
}

short CQNMeas::CopyToStaff(CQNStaff* pStaff, WORD wFrom, WORD wTo) {
    if (!pStaff) return -1;
    short result = 1;
    ForEachMsgAt(this, [&](CQNMsg* p, short i) {
        const short x = p->m_nX;
        if (x < static_cast<short>(wFrom) || x > static_cast<short>(wTo)) return MsgWalk::Next;
        auto* pCopy = new (std::nothrow) CQNMsg;
        if (!pCopy) {
            ShowErrorMessage(1);
            result = -1;
            return MsgWalk::Stop;
        }
        pCopy->Initialize(pStaff->m_pSystem, QNOBJ_MSG);
        if (!pCopy->CreateFrom(p) || pStaff->AddMsg(pCopy, m_arrMsgEntry.GetAt(i)->byOwned, 1) <= 0) {
            if (pCopy->m_pSystem && pCopy->m_dwKey) pCopy->m_pSystem->RemoveMsgFromMap(pCopy->m_dwKey);
            else delete pCopy;
            result = -1;
            return MsgWalk::Stop;
        }
        // The copy of a beam or chord left its members naming the measure as their
        // parent's kind: in the staff's list they are its own, as a read has them.
        ParentMembersAsRead(*pCopy);
        return MsgWalk::Next;
    });
    return result;
}

short CQNBlock::CopyToSystem(CQNSystem* pSystem, tagSelRect* pSel, BYTE byVoice, int) {
    if (!pSystem || !pSel) return -1;
    if (pSel->m_nKind == SELRECT_BLOCK_STAFF && pSel->m_pBlock != this) return -1;
    CRect rcLine(pSel->m_rect);
    rcLine.OffsetRect(-m_rcBlock.left, -m_rcBlock.top);
    const bool bArea = pSel->m_nKind == SELRECT_AREA && pSel->m_pPage == m_pPage && !IsRectEmpty(&pSel->m_rect);
    for (short i = 0; i < GetStaffNum() && i < m_arrStaffY.GetSize(); ++i) {
        CQNStaff* pShown = GetStaff(i);
        if (!pShown) continue;
        const int target = m_byBlockKind == QNBLOCK_OSSIA ? 0 : pShown->GetIndexInSystem();
        CQNStaff* pTarget = target >= 0 && target < pSystem->GetStaffNum() ? pSystem->GetStaff(static_cast<short>(target))
                                                                         : nullptr;
        if (!pTarget) continue;
        for (short j = 0; j < m_nMeasCount && j < m_arrMeasX.GetSize(); ++j) {
            CQNMeas* pSource = pShown->GetMeas(m_nFirstMeas + j);
            if (!pSource) break;
            if (!bArea) continue;
            CRect rc = rcLine;
            rc.OffsetRect(-static_cast<int>(m_arrMeasX[j]), -static_cast<int>(m_arrStaffY[i]));
            CQNMeas* pMeas = NewClipboardMeas(*pTarget);
            if (!pMeas) return -1;
            if (pSource->CopyToSelRect(pMeas, 1, rc, byVoice, 0) < 0) {
                delete pMeas;
                return -1;
            }
            pTarget->m_arrMeas.Add(pMeas);
        }
    }
    return 1;
}

// ---- the clipboard system ---------------------------------------------------------------

// A clipboard system bound to the document (not in its system list), its key table
// empty; null after the out-of-memory message.
CQNSystem* NewClipboardSystem(CQNDoc& doc) {
    auto* pSystem = new (std::nothrow) CQNSystem;
    if (!pSystem) {
        ShowErrorMessage(1);
        return nullptr;
    }
    pSystem->m_pDoc = &doc;
    pSystem->Initialize(pSystem, QNOBJ_SYSTEM);
    pSystem->ReleaseKey();
    return pSystem;
}

int CopySelectionEntry(CQNDoc& doc, CQNSystem& clip, tagSelRect& E, BYTE byVoice) {
    CQNSystem* pScore = ScoreOf(doc);
    if (!pScore) return -1;
    switch (E.m_nKind) {
        case SELRECT_AREA: {
            CQNPage* pPage = E.m_pPage;
            if (!pPage) break;
            CQNStaff* pSingle = nullptr;
            bool bOssiaDone = false;
            for (short b = 0; b < pPage->m_arrOssiaBlock.GetSize() && !bOssiaDone; ++b) {
                CQNBlock* pLine = pPage->m_arrOssiaBlock.GetAt(b);
                if (!pSingle && !(pSingle = NewClipboardStaff(clip, 1))) return -1;
                if (pLine->GetStaffNum() > 0 && pLine->GetStaff(0)) pSingle->m_byLineType = pLine->GetStaff(0)->m_byLineType;
                if (pLine->CopyToSystem(&clip, &E, byVoice, 0) < 0) return -1;
                while (pSingle->GetMeasNum() > 0 && pSingle->GetMeas(0)->GetMsgNum() == 0) pSingle->RemoveMeas(0, 1);
                bOssiaDone = pSingle->GetMeasNum() > 0;
            }
            if (pSingle && pSingle->GetMeasNum() == 0) {
                DeleteStaffAt(clip, 0);
                pSingle = nullptr;
            }
            if (pSingle) break;
            for (short s = 0; s < pScore->GetStaffNum(); ++s)
                if (!NewClipboardStaff(clip, pScore->GetStaff(s)->m_byLineType)) return -1;
            for (short b = 0; b < pPage->GetBlockNum(); ++b)
                if (pPage->GetBlock(b)->CopyToSystem(&clip, &E, byVoice, 0) < 0) return -1;
            for (int s = clip.GetStaffNum() - 1; s >= 0; --s)
                if (StaffIsEmpty(*clip.GetStaff(static_cast<short>(s)))) DeleteStaffAt(clip, s);
            auto columnEmpty = [&clip]() {
                if (clip.GetStaffNum() == 0) return false;
                for (short s = 0; s < clip.GetStaffNum(); ++s) {
                    CQNMeas* m = clip.GetStaff(s)->GetMeas(0);
                    if (!m || m->GetMsgNum() > 0) return false;
                }
                return true;
            };
            while (columnEmpty()) clip.RemoveMeas(0, 1);
            break;
        }
        case SELRECT_MEAS: {
            CQNMeas* pSource = E.m_pMeas;
            CQNStaff* pSourceStaff = pSource ? pSource->GetParentStaff() : nullptr;
            if (!pSourceStaff) break;
            CQNStaff* pStaff = NewClipboardStaff(clip, pSourceStaff->m_byLineType);
            CQNMeas* pMeas = pStaff ? NewClipboardMeas(*pStaff) : nullptr;
            if (!pMeas) return -1;
            pStaff->m_arrMeas.Add(pMeas);
            if (pSource->CopyToSelRect(pMeas, 0, CRect(E.m_rect), byVoice, 0) < 0) return -1;
            if (pMeas->GetMsgNum() == 0) DeleteStaffAt(clip, 0);
            break;
        }
        case SELRECT_BLOCK_STAFF:
        case SELRECT_STAFF: {
            CQNStaff* pSourceStaff = E.m_pStaff;
            if (!pSourceStaff || (E.m_nKind == SELRECT_BLOCK_STAFF && !E.m_pBlock)) break;
            CQNStaff* pStaff = NewClipboardStaff(clip, pSourceStaff->m_byLineType);
            if (!pStaff) return -1;
            const LONG first = E.m_nKind == SELRECT_BLOCK_STAFF ? E.m_pBlock->m_nFirstMeas : 0;
            const LONG count = E.m_nKind == SELRECT_BLOCK_STAFF ? E.m_pBlock->m_nMeasCount
                                                                 : pSourceStaff->GetMeasNum();
            for (LONG j = 0; j < count; ++j) {
                CQNMeas* pSource = pSourceStaff->GetMeas(first + j);
                if (!pSource) break;
                CQNMeas* pMeas = NewClipboardMeas(*pStaff);
                if (!pMeas) return -1;
                if (pSource->CopyToSelRect(pMeas, 0, CRect(E.m_rect), byVoice, 0) < 0) {
                    delete pMeas;
                    return -1;
                }
                if (pStaff->GetMeasNum() > 0 || pMeas->GetMsgNum() > 0) pStaff->m_arrMeas.Add(pMeas);
                else delete pMeas;
            }
            if (pStaff->GetMeasNum() == 0) DeleteStaffAt(clip, clip.GetStaffNum() - 1);
            break;
        }
        default: break;
    }
    for (short s = 0; s < clip.GetStaffNum(); ++s) {
        CQNStaff* pStaff = clip.GetStaff(s);
        if (pStaff->m_byLineType != 1) continue;
        for (LONG m = 0; m < pStaff->GetMeasNum(); ++m) pStaff->GetMeas(m)->UpdateNoteKeySignature(0, 0, 1, 0);
    }
    return 1;
}

// ---- the blob ------------------------------------------------------------------------------

DWORD CQNDoc::CopyDataToMem(BYTE** ppBlob, BYTE byVoice, int bCut) {
    if (m_arrSelRect.GetSize() == 0) return 0;
    if (!ppBlob) return kCopyFailed;
    CQNSystem* pScore = ScoreOf(*this);
    if (!pScore) return kCopyFailed;
    CQNSystem* pClip = NewClipboardSystem(*this);
    if (!pClip) return 0;
    struct Owner {
        CQNSystem* p;
        ~Owner() { delete p; }
    } owner{pClip};
    // Keys are given out from 1 in copy order, whatever the score's map holds, so that
    // the same passage always gives the same bytes (the reader gives fresh keys anyway).
    ResetBackup();

    tagSelRect* E = m_arrSelRect.GetAt(0);
    if (CopySelectionEntry(*this, *pClip, *E, byVoice) < 0) return kCopyFailed;

    StreamBuffer work(kWorkBufferSize);
    if (!work.Ok()) return kCopyFailed;
    work.m_dwUsed = kBlobHeader;
    if (pClip->GetStaffNum() > 0) {
        if (!AppendStreamBytes(work.m_pData, &work.m_dwUsed, &work.m_dwCapacity, kStafTag, 4) ||
            !pClip->Write(work.m_pData, &work.m_dwUsed, &work.m_dwCapacity))
            return kCopyFailed;
    }
    // Page-level symbols of an area, from the entry's own page.
    if (E->m_nKind == SELRECT_AREA && E->m_pPage) {
        bool bTagged = false;
        for (short i = 0; i < E->m_pPage->GetMsgNum(); ++i) {
            CQNMsg* pMsg = E->m_pPage->GetMsg(i);
            if (!pMsg || !PageSymbolMeets(*pMsg, E->m_rect)) continue;
            if (!bTagged && !AppendStreamBytes(work.m_pData, &work.m_dwUsed, &work.m_dwCapacity, kPageTag, 4))
                return kCopyFailed;
            bTagged = true;
            if (!pMsg->Write(work.m_pData, &work.m_dwUsed, &work.m_dwCapacity, 0)) return kCopyFailed;
        }
    }
    if (bCut) DeleteMsgOnSelRect(byVoice);

    delete[] *ppBlob;
    *ppBlob = new (std::nothrow) BYTE[work.m_dwUsed];
    if (!*ppBlob) {
        ShowErrorMessage(1);
        return 0;
    }
    std::memcpy(*ppBlob, work.m_pData, work.m_dwUsed);
    PutLE32(*ppBlob, work.m_dwUsed);
    return work.m_dwUsed;
}

short CQNSystem::Construct(const BYTE* pBlob, DWORD& dwPos, DWORD dwValue) {
    if (!pBlob) return -1;
    return Construct(pBlob, GetLE32(pBlob), dwPos, dwValue);
}

short CQNSystem::Construct(const BYTE* pBlob, DWORD dwSize, DWORD& dwPos, DWORD dwValue) {
    if (!pBlob || dwSize < kBlobHeader) return -1;
    const DWORD T = GetLE32(pBlob);
    if (T < kBlobHeader || T > dwSize) return -1;
    if (T < kBlobHeader + 4 || std::memcmp(pBlob + kBlobHeader, kStafTag, 4) != 0) {
        dwPos += kBlobHeader;
        return 1;
    }
    DWORD pos = kBlobHeader + 4;
    DWORD end = T;
    if (!Read(pBlob, &pos, &end, static_cast<LONG>(dwValue + 1))) return -1;
    dwPos = pos;

    // Ties and slurs whose two notes both travelled stay (as a tie when the notes can be
    // tied); the others go, with the entries that named them.
    auto dropEntries = [](CQNMsg* pNote, DWORD dwKey) {
        if (!pNote) return;
        for (short i = 0; i < pNote->GetMsgNum();) {
            if (pNote->m_arrMsgEntry.GetAt(i)->dwKey == dwKey) pNote->RemoveAt(i);
            else ++i;
        }
    };
    std::vector<CQNMsg*> ends;
    const int slots = m_arrMsgMap.GetSize();
    for (int i = 1; i < slots; ++i) {
        CQNMsg* pMsg = GetMsgFromMap(static_cast<DWORD>(i));
        if (!pMsg) {
            if (i < m_arrMsgMap.GetSize()) m_arrMsgMap.SetAt(i, nullptr);
            continue;
        }
        // A note, rest or chord sounding for a negative time is no score's: the paste
        // would walk back in time without end.
        if ((IsNoteOrRest(pMsg->m_byKind) || pMsg->m_byKind == QNMSG_CHORD) && pMsg->m_nPlayTime < 0) return -1;
        if (pMsg->m_byKind == QNMSG_NOTE) {
            for (short k = 0; k < pMsg->GetMsgNum();) {
                tagMSGENTRY* e = pMsg->m_arrMsgEntry.GetAt(k);
                CQNMsg* pChild = GetMsgFromMap(e->dwKey);
                if (e->byOwned || (pChild && IsLinkKind(pChild->m_byKind))) ++k;
                else pMsg->RemoveAt(k);
            }
            continue;
        }
        if (pMsg->m_byKind != QNMSG_TIE && pMsg->m_byKind != QNMSG_SLUR) continue;
        CQNMsg* pFirst = GetMsgFromMap(static_cast<DWORD>(pMsg->m_lValue));
        CQNMsg* pEnd = GetMsgFromMap(static_cast<DWORD>(pMsg->m_lNoteHeight));
        if (pFirst && pEnd && pFirst->m_byKind == QNMSG_NOTE && pEnd->m_byKind == QNMSG_NOTE && pFirst != pEnd) {
            const bool bTie = m_pDoc && m_pDoc->IsEnableBindByTie(pFirst, pEnd, 0);
            pMsg->m_byKind = bTie ? QNMSG_TIE : QNMSG_SLUR;
            ends.push_back(pFirst);
            ends.push_back(pEnd);
            continue;
        }
        if (!pFirst || !pEnd) {
            dropEntries(pFirst, pMsg->m_dwKey);
            dropEntries(pEnd, pMsg->m_dwKey);
        }
        for (CQNMsg* pNote : {pFirst, pEnd})
            if (pNote && pNote->m_byKind == QNMSG_NOTE) ends.push_back(pNote);
        RemoveMsgFromMap(static_cast<DWORD>(i));
    }
    // The link bits of the notes at the curves' ends, from every curve each still holds.
    for (CQNMsg* pNote : ends) SetLinkBitsFromCurves(*this, *pNote);
    DeleteUnownedSymbols(*this);
    return 1;
}

short CQNDoc::PastMemoryTo(const BYTE* pBlob, BYTE byVoice, int n, int nOption) {
    if (!pBlob) return -1;
    return PastMemoryTo(pBlob, GetLE32(pBlob), byVoice, n, nOption);
}

short CQNDoc::PastMemoryTo(const BYTE* pBlob, DWORD dwSize, BYTE byVoice, int, int nOption) {
    if (!pBlob || dwSize < kBlobHeader || GetLE32(pBlob) > dwSize) return -1;
    CQNSystem* pScore = ScoreOf(*this);
    CQNSystem* pClip = NewClipboardSystem(*this);
    if (!pClip) return -1;
    struct Owner {
        CQNSystem* p;
        ~Owner() { delete p; }
    } owner{pClip};
    ResetBackup();
    const DWORD T = GetLE32(pBlob);
    DWORD pos = 0;
    const DWORD slots = pScore ? static_cast<DWORD>(pScore->m_arrMsgMap.GetSize()) : 0;
    if (pClip->Construct(pBlob, dwSize, pos, slots + 1) < 0) return -1;
    // Pasted over a selection, the paste goes to the caret, which need not lie in what it
    // replaces, and pushes what stands there aside: the whole document is the step,
    // taken before the selection goes.
    const bool bReplaces = m_arrSelRect.GetSize() > 0;
    if (bReplaces && !TakeWholeBackup()) return -1;

    if (pos <= T && T - pos >= 4 && std::memcmp(pBlob + pos, kPageTag, 4) == 0 && m_pCurPage) {
        pos += 4;
        if (!bReplaces && !m_pCurPage->Backup()) return -1;
        const CRect rcPage(m_pCurPage->m_rcPage);
        DWORD end = T;
        while (pos < T) {
            CQNMsg scratch;
            scratch.Initialize(nullptr, QNOBJ_MSG);
            scratch.m_pPage = m_pCurPage;
            scratch.m_byParentType = QNOBJ_PAGE;
            if (!scratch.Read(pBlob, &pos, &end)) return 0;
            if (IsRichText(scratch.m_byKind)) {
                std::vector<BYTE> numbered;
                const bool bNumbered =
                    scratch.m_pHead &&
                    ConvertRichTextNameForm(scratch.m_pHead, scratch.m_wHeadLen, m_FontDatas, numbered, true);
                // A text whose fonts cannot be renumbered (memory) is not pasted as it came.
                const short n = static_cast<short>(numbered.size());
                if (bNumbered && scratch.SetHead(n, numbered.data()) != n) {
                    m_bModified = 1;
                    return -1;
                }
            } else {
                scratch.m_nX = static_cast<short>(scratch.m_nX + rcPage.Width() / 3);
                scratch.m_nY = static_cast<short>(scratch.m_nY + rcPage.Height() / 3);
            }
            // A page symbol the page cannot take (memory) fails the paste; those placed
            // before it changed the page.
            if (!AddMsg(m_pCurPage, &scratch, 1, 0)) {
                m_bModified = 1;
                return -1;
            }
        }
    }
    if (pClip->GetStaffNum() == 0) return 1;

    if (!m_pCurBlock && m_pCurPage) m_pCurBlock = m_pCurPage->GetBlock(m_nCurBlock);
    if (!m_pCurBlock) return 1;
    const short nMeas = static_cast<short>(m_pCurBlock->m_nFirstMeas + m_nCurMeas);
    int bBackup = 1;
    if (bReplaces) {
        // The deletion takes no step of its own: the whole document is backed up.
        const LONG bUndo = m_bUndoEnabled;
        m_bUndoEnabled = 0;
        DeleteMsgOnSelRect(byVoice);
        m_bUndoEnabled = bUndo;
        for (int i = 0; i < m_arrSelRect.GetSize(); ++i) {
            const short kind = m_arrSelRect.GetAt(i)->m_nKind;
            if (kind == SELRECT_MEAS || kind == SELRECT_BLOCK_STAFF || kind == SELRECT_STAFF) m_nCaretX = 0;
        }
        bBackup = 0;
    }
    RemoveAllCopyIdMap();
    const short nPasted = m_pCurBlock->Paste(pClip, byVoice, m_nCaretX, m_nCurStaff, nMeas, 0, nOption, bBackup);
    // The selection may already be gone: the score counts as changed either way, but a
    // paste that did not happen is not reported as done.
    m_bModified = 1;
    return nPasted < 0 ? static_cast<short>(-1) : static_cast<short>(1);
}
