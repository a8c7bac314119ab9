// The delete key of note entry: the note, rest or chord of the voice at the caret goes,
// also from inside a beam, which is then repaired.
#include <cstdlib>

#include "model/CopyIdMap.h"
#include "model/ErrorHandling.h"
#include "model/QNBlock.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNPage.h"

namespace {

bool IsTimed(BYTE kind) { return kind == QNMSG_NOTE || kind == QNMSG_REST || kind == QNMSG_CHORD; }

}  // namespace

int CQNDoc::DeleteMsgOnCaret(short nVoice, short, int, int) {
    CQNMeas* pMeas = m_pCurMeas;
    if (!pMeas) return 0;
    RemoveAllCopyIdMap();
    m_pPointedBeam = nullptr;
    m_pPointedChord = nullptr;
    if (!IsEnoughMemory(1000000)) return -1;
    ResetBackup();

    const int reach = m_nLineSpace >> 1;
    auto atCaret = [&](const CQNMsg* p) {
        return nVoice != 0 && p->m_byVoice == nVoice && IsTimed(p->m_byKind) && std::abs(p->m_nX - m_nCaretX) <= reach;
    };
    // Before a symbol leaves: the measure's backup (false when it cannot be taken, and
    // nothing leaves), its tuplet passed on, the MIDI events up to the next note, and its
    // ties and slurs taken off both notes so that no note keeps a curve naming it.
    bool bRefused = false;
    auto prepare = [&](CQNMsg* pTarget) {
        if (!pMeas->ObjectBackup()) {
            bRefused = true;
            return false;
        }
        TupletMsgDelProc(pTarget);
        pMeas->RemoveMidiMsgFromXToNextNote(pTarget->m_nX);
        if (pTarget->m_byKind == QNMSG_CHORD)
            ForEachMsg(pTarget, [this](CQNMsg* pNote) { TieSlurMsgDelProc(pNote); });
        else
            TieSlurMsgDelProc(pTarget);
        return true;
    };

    bool bDeleted = false;
    ForEachMsgAt(pMeas, [&](CQNMsg* p, short i) {
        if (p->m_byKind == QNMSG_BEAM && p->GetMsgNum() == 0) {
            pMeas->RemoveMsgAt(i);
            return MsgWalk::Removed;
        }
        if (atCaret(p)) {
            if (!prepare(p)) return MsgWalk::Stop;
            // The walk over the measure's list starts afresh: the preparations may have
            // changed it.
            const short at = ForEachMsgAt(pMeas, [p](CQNMsg* q, short) { return q == p ? MsgWalk::Stop : MsgWalk::Next; });
            if (at >= 0) pMeas->RemoveMsgAt(at);
            bDeleted = true;
            return MsgWalk::Stop;
        }
        if (p->m_byKind != QNMSG_BEAM || nVoice == 0 || p->m_byVoice != nVoice) return MsgWalk::Next;
        CQNMsg* pTarget = FindMsg(p, atCaret);
        if (!pTarget) return MsgWalk::Next;
        if (!prepare(pTarget)) return MsgWalk::Stop;
        const short at = ForEachMsgAt(p, [pTarget](CQNMsg* q, short) { return q == pTarget ? MsgWalk::Stop : MsgWalk::Next; });
        if (at >= 0) p->RemoveMsgAt(at);
        // Edge rests leave the beam; a beam left with one member gives it back.
        if (p->BeamOrder() <= 0) {
            const short b = ForEachMsgAt(pMeas, [p](CQNMsg* q, short) { return q == p ? MsgWalk::Stop : MsgWalk::Next; });
            if (b >= 0) pMeas->RemoveMsgAt(b);
        }
        bDeleted = true;
        return MsgWalk::Stop;
    });
    if (bRefused) return -1;
    if (!bDeleted) return 0;

    pMeas->NoteSpaceOrder(static_cast<unsigned char>(nVoice), 1, 0);

    // The measure's grown rectangle in view coordinates, 4 more above and below and two
    // line spacings more each side.
    SetRectEmpty(&m_rcInvalid);
    SetInvalidRect(m_pCurBlock, pMeas);
    m_bInvalid = 1;
    m_bModified = 1;
    return 1;
}
