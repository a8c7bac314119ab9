// The tree of notes, rests, chords and beams under a measure: taking one symbol out
// wherever it is nested, giving a tree a new parent, and the secondary-beam break.
//
// A measure lists notes, rests, chords and beams; a beam lists notes, rests and
// chords; a chord lists notes. Every symbol of such a tree keeps the measure as its
// parent, so the list that holds a member is found by searching, never by following
// the parent.
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNSystem.h"

namespace {

bool IsRhythmic(BYTE kind) {
    return kind == QNMSG_NOTE || kind == QNMSG_REST || kind == QNMSG_CHORD || kind == QNMSG_BEAM;
}

// Frees entry i of a list; with bDelete the symbol it names leaves the map and is
// destroyed, else the symbol stays alive and unlisted.
void TakeOut(CQNObject* pHolder, short nIndex, int bDelete) {
    if (nIndex < 0 || nIndex >= pHolder->m_arrMsgEntry.GetSize()) return;
    tagMSGENTRY* pEntry = pHolder->m_arrMsgEntry.GetAt(nIndex);
    pHolder->m_arrMsgEntry.RemoveAt(nIndex);
    const DWORD dwKey = pEntry ? pEntry->dwKey : 0;
    delete pEntry;
    CQNSystem* pSystem = pHolder->m_pSystem;
    if (bDelete && dwKey && pSystem && CQNSystem::IsLive(pSystem)) pSystem->RemoveMsgFromMap(dwKey);
}

// Takes the container at list index i out of its holder and destroys it when it has
// no members left; true when it went.
bool DropWhenEmpty(CQNObject* pHolder, short nIndex, CQNMsg* pContainer) {
    if (pContainer->GetMsgNum() > 0) return false;
    TakeOut(pHolder, nIndex, 1);
    return true;
}

// Searches a beam's or chord's members (and the notes of a beam's chords) for the
// symbol; true when it was taken out.
bool TakeOutOfContainer(CQNMsg* pContainer, CQNMsg* pMsg, int bDelete) {
    const ChildWalkDepth depth;
    if (ChildWalkDepth::TooDeep()) return false;
    for (short j = 0; j < pContainer->GetMsgNum(); ++j) {
        CQNMsg* pMember = pContainer->GetMsg(j);
        if (!pMember) {
            --j;
            continue;
        }
        if (pMember == pMsg) {
            TakeOut(pContainer, j, bDelete);
            return true;
        }
        if (pMember == pContainer || pContainer->m_byKind != QNMSG_BEAM || pMember->m_byKind != QNMSG_CHORD)
            continue;
        if (!TakeOutOfContainer(pMember, pMsg, bDelete)) continue;
        DropWhenEmpty(pContainer, j, pMember);
        return true;
    }
    return false;
}

}  // namespace

int CQNMeas::DeleteMsg(CQNMsg* pMsg, int bDelete) {
    if (!pMsg || !IsRhythmic(pMsg->m_byKind)) return 0;
    for (short i = 0; i < GetMsgNum(); ++i) {
        CQNMsg* pChild = GetMsg(i);
        if (!pChild) {
            --i;
            continue;
        }
        if (pChild == pMsg) {
            TakeOut(this, i, bDelete);
            return 1;
        }
        if (pChild->m_byKind != QNMSG_BEAM && pChild->m_byKind != QNMSG_CHORD) continue;
        if (!TakeOutOfContainer(pChild, pMsg, bDelete)) continue;
        DropWhenEmpty(this, i, pChild);
        return 1;
    }
    return 0;
}

void CQNMsg::ChangeParent(CQNObject* pParent) {
    m_pParent = pParent;
    if (m_byKind != QNMSG_BEAM && m_byKind != QNMSG_CHORD) return;
    // Members nest two levels in a score; a container listed inside itself (damaged
    // data) is neither followed nor walked without end.
    const ChildWalkDepth depth;
    if (ChildWalkDepth::TooDeep()) return;
    for (short i = 0; i < GetMsgNum(); ++i) {
        CQNMsg* pMember = GetMsg(i);
        if (!pMember) {
            --i;
            continue;
        }
        if (pMember == this) continue;
        if (pMember->m_byKind == QNMSG_CHORD && pMember->GetMsgNum() == 0) {
            RemoveMsgAt(i);
            --i;
            continue;
        }
        if (!IsRhythmic(pMember->m_byKind)) continue;
        pMember->m_byParentType = QNOBJ_MEAS;
        pMember->ChangeParent(pParent);
    }
}

void CQNMsg::MakeSubBeam(int bSet) {
    if (!IsRhythmic(m_byKind)) return;
    if (bSet)
        m_wFlags |= QNFLAG_SUBBEAM_BREAK;
    else
        m_wFlags &= static_cast<WORD>(~QNFLAG_SUBBEAM_BREAK);
    if (m_byKind != QNMSG_CHORD) return;
    const ChildWalkDepth depth;
    if (ChildWalkDepth::TooDeep()) return;
    for (short i = 0; i < GetMsgNum(); ++i) {
        CQNMsg* pNote = GetMsg(i);
        if (!pNote) {
            --i;
            continue;
        }
        if (pNote != this) pNote->MakeSubBeam(bSet);
    }
}
