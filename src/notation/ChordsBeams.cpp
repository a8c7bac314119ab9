// Chords and beams: how notes join and leave them, how they are made, split and
// dissolved, and where a rest sits on the staff.
#include <algorithm>
#include <cstdlib>
#include <new>
#include <utility>
#include <vector>

#include "model/ErrorHandling.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNStaff.h"
#include "model/QNSystem.h"
#include "model/StreamRecords.h"
#include "model/Switches.h"
#include "notation/MsgEntries.h"

int g_bNoteFitsVoice = 1;

namespace {

CQNDoc* DocOfMsg(const CQNMsg& msg) { return DocOfSystem(msg.m_pSystem); }

short LineSpaceOf(const CQNMsg& msg) {
    const CQNDoc* pDoc = DocOfMsg(msg);
    return pDoc ? pDoc->m_nLineSpace : 0;
}

CQNMeas* ParentMeas(const CQNMsg& msg) {
    return msg.m_pParent && msg.m_pParent->m_byObjectType == QNOBJ_MEAS ? static_cast<CQNMeas*>(msg.m_pParent)
                                                                         : nullptr;
}

int StaffLineType(const CQNMeas* pMeas) {
    const CQNStaff* pStaff = pMeas ? pMeas->GetParentStaff() : nullptr;
    return pStaff ? pStaff->m_byLineType : 0;
}

// The list index of a child symbol, -1 when the owner does not list it.
short IndexOfChild(CQNObject* pOwner, const CQNMsg* pMsg) {
    return ForEachMsgAt(pOwner, [pMsg](CQNMsg* p, short) { return p == pMsg ? MsgWalk::Stop : MsgWalk::Next; });
}

// A member of a chord or beam goes into the measure as an owned child at its sorted
// place. It is listed there before its holder lets it go: a measure that cannot take it
// (its list is full, or memory ran out) leaves it where it was, and false says so.
bool MoveToMeasure(CQNMeas* pMeas, CQNMsg* pHolder, CQNMsg* pMember) {
    if (pMeas->CQNObject::AddMsg(pMember, 1, 1) != 1) return false;
    UnlistMsg(pHolder, pMember);
    return true;
}

}  // namespace

// A chord or beam the measure could not take: its members, which left the measure for
// it, go back, each with the holder's own entry, so that nothing is allocated and no
// member can be refused (the measure listed them all before the holder took them). The
// holder, empty then, goes.
void HolderBackToMeasure(CQNMeas* pMeas, CQNMsg* pHolder) {
    // A stale entry is dropped by the look-up, a live one moves: the list shrinks each time.
    while (pHolder->GetMsgNum() > 0) pMeas->TakeMsgEntry(*pHolder, 0);
    delete pHolder;
}

void UnlistMsg(CQNObject* pOwner, const CQNMsg* pMsg) {
    const short i = IndexOfChild(pOwner, pMsg);
    if (i < 0) return;
    delete pOwner->m_arrMsgEntry.GetAt(i);
    pOwner->m_arrMsgEntry.RemoveAt(i);
}

// ---- joining ---------------------------------------------------------------------------

short CQNMsg::PtInRect(short x, unsigned char byVoice) {
    if (byVoice != m_byVoice) return -1;
    const short d = ConvertYbyZoom(LineSpaceOf(*this));
    switch (m_byKind) {
        case QNMSG_NOTE:
        case QNMSG_REST:
        case QNMSG_CHORD:
            if (m_wFlags & QNFLAG_GRACE) return -1;
            if (g_bImportPlacement) return x == m_nX ? m_byKind : -1;
            if (x < m_nX - d || x > m_nX + d) return -1;
            // Where this symbol's time has run out the next one starts: a note entered
            // there (at the caret after a short note) follows it instead of joining it.
            if (x > m_nX) {
                const CQNMeas* pMeas = ParentMeas(*this);
                const long span = pMeas && pMeas->WholeCount > 0 ? GetPlayTime() * 256L / pMeas->WholeCount : 0;
                if (span > 0 && x >= m_nX + span) return -1;
            }
            return m_byKind;
        case QNMSG_BEAM:
            if (m_wFlags & QNFLAG_GRACE) return -1;
            return x >= m_nX - d / 2 && x <= m_nCx + d ? m_byKind : -1;
        default: return -1;
    }
}

short CQNMsg::AddMsgToChord(CQNMsg* pNote) {
    if (!pNote) return -1;
    pNote->m_nX = m_nX;
    pNote->m_nHeadType = m_nHeadType;
    pNote->m_wLengthCode = m_wLengthCode;
    pNote->m_byDots = m_byDots;
    pNote->m_nValue = m_nValue;
    pNote->CalcPlayTime();
    pNote->UpdateStartTime(m_nStartTime, 1, 0);
    const CQNMsg* pSame = FindMsg(this, [pNote](CQNMsg* p) { return p->m_byKind == QNMSG_NOTE && p->m_nY == pNote->m_nY; });
    if (pSame) return -2;
    return AddMsg(pNote, 1, 0);
}

short CQNMsg::AddMsgToBeam(CQNMsg* pNote) {
    if (!pNote || (m_wFlags & QNFLAG_GRACE)) return -1;
    CQNMsg* pHit = FindMsg(this, [pNote](CQNMsg* p) { return p->PtInRect(pNote->m_nX, pNote->m_byVoice) >= 0; });
    if (!pHit) {
        if (!g_bNoteFitsVoice || GetMsgNum() == 0) return -1;
        pNote->m_wFlags = m_wFlags;
        const short r = AddMsg(pNote, 1, 0);
        CalcPlayTime();
        return r;
    }
    pNote->m_wFlags = m_wFlags;
    CQNDoc* pDoc = DocOfMsg(*this);
    short r = -1;
    if (pHit->m_byKind == QNMSG_NOTE) {
        if (StaffLineType(ParentMeas(*this)) == 4) return -1;
        if (pHit->m_nY == pNote->m_nY) return -2;
        CQNMsg* pChord = pHit->CreateChord();
        if (!pChord) return -1;
        // The chord takes the member's place in the beam only once it holds both notes
        // and the beam has listed it, so that a refusal on the way leaves the beam whole.
        r = pChord->AddMsgToChord(pNote);
        if (r < 0 || AddMsg(pChord, 1, 0) < 0) {
            UnlistMsg(pChord, pNote);
            UnlistMsg(pChord, pHit);
            delete pChord;
            return -1;
        }
        UnlistMsg(this, pHit);
        if (pDoc) {
            pDoc->m_pPointedBeam = this;
            pDoc->m_pPointedChord = pChord;
        }
    } else if (pHit->m_byKind == QNMSG_CHORD) {
        r = pHit->AddMsgToChord(pNote);
        if (pDoc) {
            pDoc->m_pPointedBeam = this;
            pDoc->m_pPointedChord = pHit;
        }
    } else {
        return -1;
    }
    CalcPlayTime();
    return r;
}

CQNMsg* CQNMsg::CreateChord() {
    if (m_byKind == QNMSG_CHORD) return this;
    if (m_byKind != QNMSG_NOTE) return nullptr;
    auto* pChord = new (std::nothrow) CQNMsg(this);
    if (!pChord) {
        ShowErrorMessage(1);
        return nullptr;
    }
    pChord->m_byKind = QNMSG_CHORD;
    pChord->m_byVoice = m_byVoice;
    pChord->m_wLengthCode = m_wLengthCode;
    pChord->m_byDots = m_byDots;
    pChord->m_nValue = m_nValue;
    pChord->m_lValue = m_lValue;
    pChord->m_wFlags = m_wFlags;
    pChord->m_dwColor = m_dwColor;
    pChord->m_nStartTime = m_nStartTime;
    pChord->m_nPlayTime = m_nPlayTime;
    if (pChord->AddMsg(this, 1, 0) < 0) {
        delete pChord;
        return nullptr;
    }
    return pChord;
}

CQNMsg* CQNMsg::CreateBeam() {
    if (m_byKind == QNMSG_BEAM) return this;
    if (m_byKind != QNMSG_NOTE && m_byKind != QNMSG_CHORD) return nullptr;
    auto* pBeam = new (std::nothrow) CQNMsg(this);
    if (!pBeam) {
        ShowErrorMessage(1);
        return nullptr;
    }
    pBeam->m_byKind = QNMSG_BEAM;
    pBeam->m_byVoice = m_byVoice;
    pBeam->m_nHeadType = 0;
    pBeam->m_dwColor = m_dwColor;
    pBeam->m_wFlags = m_wFlags;
    pBeam->m_nCx = m_nX;
    MakeSubBeam(0);
    if (pBeam->AddMsg(this, 1, 0) < 0) {
        delete pBeam;
        return nullptr;
    }
    return pBeam;
}

// ---- extent, rests, attachments ------------------------------------------------------

void CQNMsg::GetUpDownPos(short* pTop, short* pBottom) {
    short top = m_nY;
    short bottom = m_nY;
    if (m_byKind == QNMSG_BEAM) {
        bool first = true;
        ForEachMsg(this, [&](CQNMsg* p) {
            short t = 0, b = 0;
            p->GetUpDownPos(&t, &b);
            if (first) {
                top = t;
                bottom = b;
                first = false;
            } else {
                if (t < top) top = t;
                if (b > bottom) bottom = b;
            }
        });
    } else if (m_byKind == QNMSG_CHORD && GetMsgNum() >= 2) {
        const CQNMsg* pFirst = GetMsg(0);
        const CQNMsg* pLast = GetMsg(static_cast<short>(GetMsgNum() - 1));
        if (pFirst && pLast) {
            top = pLast->m_nY;
            bottom = pFirst->m_nY;
        }
    }
    if (pTop) *pTop = top;
    if (pBottom) *pBottom = bottom;
}

void CQNMsg::UpdateRestPosY(int bRefresh) {
    if (m_byKind != QNMSG_REST || g_bImportPlacement) return;
    const CQNDoc* pDoc = DocOfMsg(*this);
    const int s = pDoc ? pDoc->m_nLineSpace : 0;
    const int h = s / 2;
    CQNMeas* pMeas = ParentMeas(*this);
    const int code = m_wLengthCode;
    if (bRefresh) {
        if (code == 1) {
            if (pMeas) {
                CQNMsg mid;
                mid.m_nX = 128;
                m_nX = pMeas->AbsXToMeasX(static_cast<short>(pMeas->GetRealPosX(&mid) - s));
            } else {
                m_nX = 128;
            }
        }
        const int dir = pDoc ? pDoc->m_CtrlTool.m_byNoteDirection[(m_byVoice - 1) & 7] : 0;
        if (dir == 1) {
            m_nY = static_cast<short>(-5 * s);
        } else if (dir == 2) {
            static const int below[9] = {1, 1, 1, 2, 2, 2, 3, 4, 5};
            m_nY = static_cast<short>(below[code <= 8 ? code : 8] * s);
        }
    }
    m_lNoteHeight = -21;
    m_nStemDraw = static_cast<short>(-4 * s);
    if (!pMeas) return;
    const int y = m_nY;
    if (StaffLineType(pMeas) == 3) {
        int ny = y;
        if (code == 1 && y > -2 * s && y <= -s) {
            ny = -s;
        } else if (y > -2 * s) {
            // Below the middle line.
            switch (code) {
                case 0:
                case 1: ny = -h; break;
                case 2: ny = -s; break;
                case 3: ny = 0; break;
                case 4: ny = -h - s / 4; break;
                case 5: ny = h; break;
                case 6: ny = s + h; break;
                case 7: ny = 2 * s + h; break;
                default: ny = 4 * s - h; break;
            }
        } else {
            ny = code <= 1 ? -2 * s : code == 2 ? -2 * s - h : -3 * s - h;
        }
        m_nY = static_cast<short>(ny);
        return;
    }
    if (y < -4 * s || y > 0) {
        if (s > 0) {
            const int q = std::abs(y) / s + ((std::abs(y) % s) * 2 >= s ? 1 : 0);
            m_nY = static_cast<short>((y < 0 ? -q : q) * s);
        }
    } else {
        const int t = code <= 4 ? -16 : code <= 6 ? -8 : 0;
        m_nY = static_cast<short>(MulDiv(t, s, 8));
        m_nStemDraw = static_cast<short>(-((code >= 7 ? 5 : 4) * s + m_nY));
    }
}

short CQNMsg::GetTieIndex(unsigned char byOwned) {
    return ForEachMsgAt(this, [this, byOwned](CQNMsg* p, short i) {
        return p->m_byKind == QNMSG_TIE && m_arrMsgEntry.GetAt(i)->byOwned == byOwned ? MsgWalk::Stop : MsgWalk::Next;
    });
}

short CQNMsg::GetSlurIndex(unsigned long dwKey, unsigned char byOwned) {
    return ForEachMsgAt(this, [this, dwKey, byOwned](CQNMsg* p, short i) {
        const tagMSGENTRY* e = m_arrMsgEntry.GetAt(i);
        return p->m_byKind == QNMSG_SLUR && e->dwKey == dwKey && e->byOwned == byOwned ? MsgWalk::Stop : MsgWalk::Next;
    });
}

// ---- tidying --------------------------------------------------------------------------

int CQNMsg::BeamOrder() {
    CQNMeas* pMeas = ParentMeas(*this);
    if (m_byKind != QNMSG_BEAM || !pMeas) return -1;
    // Rests at the ends carry no beam: trailing ones first, then leading ones. A rest the
    // measure cannot list (its list is full) stays in the beam.
    for (CQNMsg* p; GetMsgNum() > 0 && (p = GetMsg(static_cast<short>(GetMsgNum() - 1))) && p->m_byKind == QNMSG_REST;)
        if (!MoveToMeasure(pMeas, this, p)) break;
    for (CQNMsg* p; GetMsgNum() > 0 && (p = GetMsg(0)) && p->m_byKind == QNMSG_REST;)
        if (!MoveToMeasure(pMeas, this, p)) break;
    if (GetMsgNum() == 1) {
        CQNMsg* p = GetMsg(0);
        if (p) {
            const CQNDoc* pDoc = DocOfMsg(*this);
            const WORD wFlags = p->m_wFlags;
            p->m_wFlags &= static_cast<WORD>(~QNFLAG_BEAMED);
            p->ChangeNoteDirection(pDoc ? pDoc->m_CtrlTool.m_byNoteDirection[(p->m_byVoice - 1) & 7] & 0x0F : 0, 0);
            // A member the measure cannot take keeps its beam (of one) rather than be lost with it.
            if (!MoveToMeasure(pMeas, this, p)) {
                p->m_wFlags = wFlags;
                return GetMsgNum();
            }
        } else {
            RemoveAt(0);
        }
        return 0;
    }
    if (GetMsgNum() > 0) {
        m_nX = GetMsg(0)->m_nX;
        m_nCx = GetMsg(static_cast<short>(GetMsgNum() - 1))->m_nX;
    }
    return GetMsgNum();
}

// ---- dissolving ------------------------------------------------------------------------

namespace {

// Dissolves the chord or beam at a list index: true when it is gone. It stays listed
// while its members move out, and gives its slot to the last of them; a member that the
// measure cannot list (its list is full) stays in it, and so the container stays too.
bool DissolveAt(CQNMeas& meas, short nIndex) {
    CQNMsg* pBox = meas.GetMsg(nIndex);
    if (!pBox) return false;
    bool bListed = true;
    while (pBox->GetMsgNum() > 0) {
        CQNMsg* p = pBox->GetMsg(0);
        if (!p) continue;  // a stale entry was dropped
        if (pBox->GetMsgNum() == 1) {
            UnlistMsg(&meas, pBox);
            bListed = false;
        }
        const WORD wFlags = p->m_wFlags;
        p->m_wFlags &= static_cast<WORD>(~QNFLAG_BEAMED);
        if (!MoveToMeasure(&meas, pBox, p)) {
            p->m_wFlags = wFlags;
            if (!bListed) HolderBackToMeasure(&meas, pBox);
            return false;
        }
        p->UpdatePos(0);
    }
    if (bListed) UnlistMsg(&meas, pBox);
    delete pBox;
    return true;
}

}  // namespace

void CQNMeas::DisAssembleBeam(short nIndex) { DissolveAt(*this, nIndex); }

void CQNMeas::DisAssembleBeam(CQNMsg* pBeam) {
    if (!pBeam || pBeam->m_byKind != QNMSG_BEAM) return;
    const short i = IndexOfChild(this, pBeam);
    if (i >= 0) DisAssembleBeam(i);
}

namespace {

// Dissolves every container of the measure that the test picks, from the front again
// after each; one that could not be dissolved whole is not tried again. 1 when any was.
template <class Pick>
int DissolveAll(CQNMeas& meas, Pick pick) {
    int changed = 0;
    std::vector<const CQNMsg*> kept;
    for (short i = 0; i < meas.GetMsgNum();) {
        CQNMsg* p = meas.GetMsg(i);
        if (!p) continue;
        if (!pick(*p) || std::find(kept.begin(), kept.end(), p) != kept.end()) {
            ++i;
            continue;
        }
        changed = 1;
        if (!DissolveAt(meas, i)) kept.push_back(p);
        i = 0;
    }
    return changed;
}

}  // namespace

void CQNMeas::DisAssembleBeam(unsigned char byVoice) {
    DissolveAll(*this, [byVoice](const CQNMsg& m) {
        return m.m_byKind == QNMSG_BEAM && (byVoice == 0 || m.m_byVoice == byVoice);
    });
}

void CQNMeas::DisAssembleChord(unsigned char byVoice) {
    DissolveAll(*this, [byVoice](const CQNMsg& m) {
        return m.m_byKind == QNMSG_CHORD && (byVoice == 0 || m.m_byVoice == byVoice);
    });
}

int CQNMeas::DisAssembleChord(unsigned char byVoice, short x1, short x2) {
    return DissolveAll(*this, [=](const CQNMsg& m) {
        return m.m_byKind == QNMSG_CHORD && m.m_byVoice == byVoice && m.m_nX >= x1 && m.m_nX <= x2;
    });
}

namespace {

// What is left of a split: no member gives null, one member that member, more a beam.
CQNMsg* FinishSplitBeam(CQNMsg* pNew) {
    if (pNew->GetMsgNum() == 0) {
        delete pNew;
        return nullptr;
    }
    if (pNew->GetMsgNum() == 1) {
        CQNMsg* p = pNew->GetMsg(0);
        pNew->RemoveAt(0);
        delete pNew;
        if (p) p->m_wFlags &= static_cast<WORD>(~QNFLAG_BEAMED);
        return p;
    }
    pNew->m_nX = pNew->GetMsg(0)->m_nX;
    pNew->m_nCx = pNew->GetMsg(static_cast<short>(pNew->GetMsgNum() - 1))->m_nX;
    pNew->CalcPlayTime();
    return pNew;
}

}  // namespace

CQNMsg* CQNMeas::DisAssembleBeamSide(short nIndex, short nLimit, bool bKeepRight) {
    CQNMsg* pOld = GetMsg(nIndex);
    if (!pOld || pOld->m_byKind != QNMSG_BEAM) return nullptr;
    // The members that go to the measure and the split-off part take the old beam's slot
    // and as many more: a measure whose list cannot hold them keeps the beam whole.
    int nToMeasure = 0, nKept = 0;
    ForEachMsg(pOld, [&](CQNMsg* p) { ++((p->m_nX > nLimit) == bKeepRight ? nKept : nToMeasure); });
    if (GetMsgNum() - 1 + nToMeasure + (nKept > 0 ? 1 : 0) > kMaxMsgEntries) return nullptr;
    auto* pNew = new (std::nothrow) CQNMsg;
    if (!pNew) {
        ShowErrorMessage(1);
        return nullptr;
    }
    pNew->m_byKind = pOld->m_byKind;
    pNew->m_byVoice = pOld->m_byVoice;
    pNew->m_dwColor = pOld->m_dwColor;
    pNew->m_wFlags = pOld->m_wFlags;
    pNew->m_pSystem = m_pSystem;
    pNew->m_pParent = this;
    pNew->m_byParentType = QNOBJ_MEAS;
    // A member that neither the new beam nor the measure can list stays in the old one,
    // which leaves the measure only when it is empty.
    for (short j = 0; j < pOld->GetMsgNum();) {
        CQNMsg* p = pOld->GetMsg(j);
        if (!p) continue;
        const bool bRight = p->m_nX > nLimit;
        if (bRight == bKeepRight) {
            if (pNew->AddMsg(p, 1, 0) < 0) {
                ++j;
                continue;
            }
            pOld->RemoveAt(j);
        } else {
            const WORD wFlags = p->m_wFlags;
            p->m_wFlags &= static_cast<WORD>(~QNFLAG_BEAMED);
            if (!MoveToMeasure(this, pOld, p)) {
                p->m_wFlags = wFlags;
                ++j;
            }
        }
    }
    if (pOld->GetMsgNum() == 0) {
        UnlistMsg(this, pOld);
        delete pOld;
    }
    CQNMsg* pResult = FinishSplitBeam(pNew);
    if (pResult && pResult->m_byKind == QNMSG_BEAM) {
        pResult->UpdatePos(0);
    }
    return pResult;
}

CQNMsg* CQNMeas::DisAssembleBeamLeft(short nIndex, short x) {
    const CQNDoc* pDoc = DocOfSystem(m_pSystem);
    short limit = static_cast<short>(x - (pDoc ? pDoc->m_nLineSpace : 0));
    if (limit < 0) limit = 0;
    return DisAssembleBeamSide(nIndex, limit, false);
}

CQNMsg* CQNMeas::DisAssembleBeamRight(short nIndex, short x) { return DisAssembleBeamSide(nIndex, x, true); }

int CQNMeas::DisAssembleBeam(unsigned char byVoice, short x1, short x2, int bNonGraceOnly) {
    if (x1 > x2) std::swap(x1, x2);
    int changed = 0;
    // Beams that a full measure could not take apart (whole) are not tried again.
    std::vector<const CQNMsg*> kept;
    for (short i = 0; i < GetMsgNum();) {
        CQNMsg* p = GetMsg(i);
        if (!p) continue;
        if (p->m_byKind != QNMSG_BEAM || p->m_byVoice != byVoice || (bNonGraceOnly && (p->m_wFlags & QNFLAG_GRACE)) ||
            p->m_nCx < x1 || p->m_nX > x2 || std::find(kept.begin(), kept.end(), p) != kept.end()) {
            ++i;
            continue;
        }
        const int m = p->m_lNoteHeight > 0 ? 2 : 1;
        changed = 1;
        const short bx = p->m_nX;
        const short ex = p->m_nCx;
        if (bx < x1) {
            if (!DissolveAt(*this, i)) {
                kept.push_back(p);
                i = 0;
                continue;
            }
            BindGroupByBeam(byVoice, bx, static_cast<short>(x1 - 1), m);
            if (ex > x2) {
                BindGroupByBeam(byVoice, static_cast<short>(x2 + 1), ex, m);
                return 1;
            }
            x1 = static_cast<short>(ex + 1);
            i = 0;
        } else if (ex > x2) {
            CQNMsg* pRest = DisAssembleBeamRight(i, x2);
            if (IndexOfChild(this, p) >= 0) kept.push_back(p);  // left listed with what it kept
            if (pRest) {
                pRest->ChangeNoteDirection(m, 0);
                // The split gave up the old beam's slot for it: only memory can fail here,
                // and a split-off beam then gives its members back.
                if (AddMsg(pRest, 1) != 1) {
                    if (pRest->m_byKind == QNMSG_BEAM) HolderBackToMeasure(this, pRest);
                    else delete pRest;
                }
            }
            i = 0;
        } else {
            if (!DissolveAt(*this, i)) kept.push_back(p);
            i = 0;
        }
    }
    return changed;
}

// ---- chords over a range ---------------------------------------------------------------

CQNMsg* CQNMeas::UpdateChordToNote(CQNMsg* pChord) {
    if (!pChord) return nullptr;
    CQNMsg* pFirst = pChord->GetMsg(0);
    if (!pFirst) return nullptr;
    auto* pNew = new (std::nothrow) CQNMsg;
    if (!pNew) {
        ShowErrorMessage(1);
        return nullptr;
    }
    *pNew = *pFirst;
    pNew->m_dwKey = 0;
    return pNew;
}

namespace {

// The measure's children in list order (x order), taken before the list changes.
std::vector<CQNMsg*> ChildSnapshot(CQNObject* pOwner) {
    std::vector<CQNMsg*> v;
    ForEachMsg(pOwner, [&v](CQNMsg* p) { v.push_back(p); });
    return v;
}

}  // namespace

void CQNMeas::MakeChord(unsigned char byVoice, short x1, short x2) {
    if (x2 < x1) return;
    DisAssembleBeam(byVoice, x1, x2, 0);
    DisAssembleChord(byVoice, x1, x2);
    CQNMsg* pChord = nullptr;
    for (CQNMsg* p : ChildSnapshot(this)) {
        if (p->m_byKind != QNMSG_NOTE || p->m_byVoice != byVoice || p->m_nX < x1 || p->m_nX > x2) continue;
        if (!pChord) {
            pChord = p->CreateChord();
            if (pChord) UnlistMsg(this, p);
            continue;
        }
        // A note of a pitch the chord holds already is dropped; one that the chord could
        // not list (out of memory, or a full list) stays in the measure as it was.
        const short r = pChord->AddMsgToChord(p);
        if (r == -2) {
            // As a deleted note's: its tuplet bracket passes to a note that stays, its ties
            // and slurs come off, so that no note is left naming a link gone with it.
            if (CQNDoc* pDoc = DocOfSystem(m_pSystem)) {
                pDoc->TupletMsgDelProc(p);
                pDoc->TieSlurMsgDelProc(p);
            }
        }
        if (r >= 0 || r == -2) UnlistMsg(this, p);
        if (r == -2) delete p;
    }
    if (!pChord) return;
    // The chord stands in for notes the measure held: a measure whose first rhythmic
    // symbol, once they left, is a multi-measure rest takes it all the same (refused,
    // the notes would come back moved to the chord's place and untimed).
    if (CQNObject::AddMsg(pChord, 1, 1) != 1) {
        HolderBackToMeasure(this, pChord);
        return;
    }
    // Its notes carry the chord-member mark from the start, as the time-order walk
    // gives every chord's notes: the note-mark command tells chord notes from single
    // notes by it, and a measure that undo or redo puts back is walked again.
    ForEachMsg(pChord, [](CQNMsg* p) {
        if (p->m_byKind == QNMSG_NOTE) p->m_wFlags |= QNFLAG_CHORD_MEMBER;
    });
    pChord->ChordYOrder();
    pChord->ChordKeyOrder();
    pChord->ChordDotOrder();
    pChord->ChangeNoteDirection(3, 0);
    // Listing the chord sorts the measure's whole list, and the list orders symbols at
    // one x: the time order may change for other voices too, so every voice is timed
    // again, as a read of the measure times it.
    SettleMeasAsRead(*this);
}

void CQNMeas::AutoBindByChord(unsigned char byVoice) {
    CQNMsg* pOpen = nullptr;
    auto close = [this, &pOpen]() {
        if (!pOpen) return;
        pOpen->UpdatePos(0);
        // A chord of one note gives it back.
        if (pOpen->GetMsgNum() == 1 || AddMsg(pOpen, 1) != 1) HolderBackToMeasure(this, pOpen);
        pOpen = nullptr;
    };
    for (CQNMsg* p : ChildSnapshot(this)) {
        if (p->m_byKind != QNMSG_NOTE || p->m_byVoice != byVoice) continue;
        if (pOpen && pOpen->m_nX == p->m_nX) {
            if (pOpen->AddMsg(p, 1, 0) >= 0) UnlistMsg(this, p);
            continue;
        }
        close();
        pOpen = p->CreateChord();
        if (pOpen) UnlistMsg(this, p);
    }
    close();
    UpdateStartTime(byVoice, 1, 0, 0);
}

// ---- one beam over a range -----------------------------------------------------------

CQNMsg* CQNMeas::BindGroupByBeam(unsigned char byVoice, short x1, short x2, int nMode) {
    DisAssembleBeam(byVoice, x1, x2, 0);
    // A beam whose tidying leaves fewer than two members leaves the measure.
    auto dropIfThin = [this](CQNMsg* pBeam) {
        if (pBeam->GetMsgNum() >= 2) return false;
        UnlistMsg(this, pBeam);
        delete pBeam;
        return true;
    };
    auto close = [&](CQNMsg* pBeam, bool bAtEnd, bool bGrace) -> CQNMsg* {
        if (!pBeam) return nullptr;
        // A beam of one member, or one the measure cannot take, gives its members back.
        if (pBeam->GetMsgNum() == 1 || AddMsg(pBeam, 1) != 1) {
            HolderBackToMeasure(this, pBeam);
            return nullptr;
        }
        if (!bAtEnd && !bGrace) {
            pBeam->ChangeNoteDirection(nMode, 0);
            pBeam->BeamOrder();
            if (dropIfThin(pBeam)) return nullptr;
            pBeam->UpdatePos(0);
            return pBeam;
        }
        pBeam->BeamOrder();
        if (dropIfThin(pBeam)) return nullptr;
        pBeam->UpdatePos(0);
        pBeam->ChangeNoteDirection(nMode, bGrace ? 1 : 0);
        if (!bGrace) pBeam->TupletPosOrderOfNote();
        return pBeam;
    };
    CQNMsg* pResult[2] = {nullptr, nullptr};
    for (int pass = 0; pass < 2; ++pass) {
        const bool bGrace = pass == 1;
        CQNMsg* pOpen = nullptr;
        CQNMsg* pLast = nullptr;
        for (CQNMsg* p : ChildSnapshot(this)) {
            if (p->m_byKind != QNMSG_NOTE && p->m_byKind != QNMSG_REST && p->m_byKind != QNMSG_CHORD) continue;
            if (p->m_byVoice != byVoice || p->m_nX < x1) continue;
            if (p->m_nX > x2) break;
            if (((p->m_wFlags & QNFLAG_GRACE) != 0) != bGrace) continue;
            if (p->m_wLengthCode <= 3) {
                close(pOpen, false, bGrace);
                pOpen = nullptr;
                continue;
            }
            if (!pOpen) {
                if (p->m_byKind == QNMSG_REST) continue;
                pOpen = p->CreateBeam();
                if (pOpen) UnlistMsg(this, p);
                continue;
            }
            p->MakeSubBeam(0);
            // A note the beam holds already (same place and pitch) is dropped; a symbol
            // that the beam could not list (out of memory, or a full list) stays unbeamed.
            if (pOpen->AddMsg(p, 1, 0) >= 0) {
                UnlistMsg(this, p);
            } else if (FindMsg(pOpen, [p](CQNMsg* q) {
                           return q->m_byKind == QNMSG_NOTE && p->m_byKind == QNMSG_NOTE && q->m_nX == p->m_nX &&
                                  q->m_nY == p->m_nY;
                       })) {
                UnlistMsg(this, p);
                delete p;
            }
        }
        pLast = close(pOpen, true, bGrace);
        pResult[pass] = pLast;
    }
    // The time order marks a beam's members as beamed, as it does when the measure is
    // read back: the voice is timed again so that the new members carry that flag now.
    UpdateStartTime(byVoice, 1, 0, 0);
    return pResult[0] ? pResult[0] : pResult[1];
}

// ---- a note's accidental symbol --------------------------------------------------------

int CQNMsg::SetSymbol(unsigned char byAccidental, int nFlags, int nGap) {
    if (m_byKind != QNMSG_NOTE) return 0;
    // Setting the same accidental again without flags takes it away.
    m_byAccidental = m_byAccidental == byAccidental && nFlags == 0 ? 0 : byAccidental;
    if (nFlags & 1) m_byAccidental |= 8;
    else m_byAccidental &= 7;
    if (nFlags & 2) m_wFlags |= QNFLAG_FORCED_ACCIDENTAL;
    else m_wFlags &= static_cast<WORD>(~QNFLAG_FORCED_ACCIDENTAL);
    m_nAcciGap = static_cast<short>(nGap);
    CQNDoc* pDoc = DocOfMsg(*this);
    if (!pDoc || pDoc->m_CtrlTool.m_byMarkNewNotes == 0) m_wFlags &= static_cast<WORD>(~QNFLAG_MARKED_NEW);
    else m_wFlags ^= QNFLAG_MARKED_NEW;
    MakeMidiMsgFromY(1);
    if (CQNMeas* pMeas = ParentMeas(*this)) {
        CQNMeas* pShown = (m_wFlags & QNFLAG_ON_STAFF_ABOVE)   ? pMeas->GetUpMeas()
                          : (m_wFlags & QNFLAG_ON_STAFF_BELOW) ? pMeas->GetDownMeas()
                                                               : pMeas;
        if (pShown) pShown->UpdateNoteKeySignature(0, 0, 1, 0);
    }
    if (pDoc && pDoc->m_pPointedChord) pDoc->m_pPointedChord->ChordKeyOrder();
    MakeNoteMarkCtrl();
    return 1;
}
