// The tree of notes, rests, chords and beams under a measure: taking one symbol out
// wherever it is nested, giving a tree a new voice, and the secondary-beam break.
//
// A measure lists notes, rests, chords and beams; a beam lists notes, rests and
// chords; a chord lists notes. Every symbol of such a tree keeps the measure as its
// parent, so the list that holds a member is found by searching, never by following
// the parent.
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNSystem.h"

namespace {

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
bool TakeOutOfContainer(CQNMsg* pContainer, CQNMsg* pMsg, int bDelete);

// Searches the members of a measure or container for the symbol, and the members of
// the containers among them that follow() names; true when it was taken out.
template <class Follow>
bool TakeOutOf(CQNObject* pHolder, CQNMsg* pMsg, int bDelete, Follow follow) {
    return ForEachMsgAt(pHolder, [&](CQNMsg* pMember, short j) {
        if (pMember == pMsg) {
            TakeOut(pHolder, j, bDelete);
            return MsgWalk::Stop;
        }
        if (!follow(pMember) || !TakeOutOfContainer(pMember, pMsg, bDelete)) return MsgWalk::Next;
        DropWhenEmpty(pHolder, j, pMember);
        return MsgWalk::Stop;
    }) >= 0;
}

// Searches a beam's or chord's members (and the notes of a beam's chords) for the
// symbol; true when it was taken out.
bool TakeOutOfContainer(CQNMsg* pContainer, CQNMsg* pMsg, int bDelete) {
    return TakeOutOf(pContainer, pMsg, bDelete, [pContainer](const CQNMsg* pMember) {
        return pMember != pContainer && pContainer->m_byKind == QNMSG_BEAM && pMember->m_byKind == QNMSG_CHORD;
    });
}

}  // namespace

int CQNMeas::DeleteMsg(CQNMsg* pMsg, int bDelete) {
    if (!pMsg || !IsRhythmicKind(pMsg->m_byKind)) return 0;
    return TakeOutOf(this, pMsg, bDelete, [](const CQNMsg* pMember) {
        return pMember->m_byKind == QNMSG_BEAM || pMember->m_byKind == QNMSG_CHORD;
    }) ? 1 : 0;
}

void CQNMsg::MakeSubBeam(int bSet) {
    if (!IsRhythmicKind(m_byKind)) return;
    if (bSet)
        m_wFlags |= QNFLAG_SUBBEAM_BREAK;
    else
        m_wFlags &= static_cast<WORD>(~QNFLAG_SUBBEAM_BREAK);
    if (m_byKind != QNMSG_CHORD) return;
    ForEachMsg(this, [this, bSet](CQNMsg* pNote) {
        if (pNote != this) pNote->MakeSubBeam(bSet);
    });
}

void CQNMsg::ChangeVoice(unsigned char byVoice) {
    m_byVoice = byVoice;
    if (IsRhythmicKind(m_byKind) && byVoice <= 8) {
        const CQNDoc* pDoc = m_pSystem && CQNSystem::IsLive(m_pSystem) ? m_pSystem->m_pDoc : nullptr;
        if (pDoc) m_dwColor = pDoc->m_CtrlTool.m_crVoice[byVoice];
    }
    ForEachMsg(this, [byVoice](CQNMsg* p) { p->ChangeVoice(byVoice); });
}
