// Finding the symbol under a point of one measure: the symbol with a handle there, and
// the note or rest whose head is there.
#include "model/QNBlock.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNPage.h"
#include "model/QNStaff.h"
#include "model/QNSystem.h"
#include "model/SharedHelpers.h"

namespace {

CQNDoc* DocOf(const CQNObject& obj) {
    const CQNSystem* pSystem = obj.m_pSystem;
    return pSystem && CQNSystem::IsLive(pSystem) ? pSystem->m_pDoc : nullptr;
}

bool IsNoteLike(BYTE kind) { return kind == QNMSG_NOTE || kind == QNMSG_CHORD || kind == QNMSG_BEAM; }

// Whether the settings hide a symbol of another voice than the one asked for: notes,
// chords and beams of a voice whose bit is set in the high byte, rests of a voice
// whose bit is clear in the low byte.
bool HiddenVoice(const CQNDoc* pDoc, const CQNMsg& msg) {
    if (!pDoc || msg.m_byVoice < 1 || msg.m_byVoice > 8) return false;
    const WORD mask = pDoc->m_CtrlTool.m_wVoiceMask;
    const int bit = 1 << (msg.m_byVoice - 1);
    if (IsNoteLike(msg.m_byKind)) return ((mask >> 8) & bit) != 0;
    if (msg.m_byKind == QNMSG_REST) return (mask & bit) == 0;
    return false;
}

}  // namespace

CQNMsg* CQNMeas::GetCtrlPointedMsg(tagPOINT pt, BYTE byVoice, int bRhythmicOnly, tagPOINT pt2) {
    CQNDoc* pDoc = DocOf(*this);
    CQNMsg* pHit = nullptr;
    ForEachMsgAt(this, [&](CQNMsg* pChild, short) {
        if (pDoc) {
            pDoc->m_pPointedBeam = nullptr;
            pDoc->m_pPointedChord = nullptr;
        }
        if (byVoice != 0 && pChild->m_byVoice != byVoice) return MsgWalk::Next;
        if (pChild->m_byKind == QNMSG_MIDIEVENT && !CQNCtrlTool::m_bShowMidiEvent) return MsgWalk::Next;
        if (bRhythmicOnly && !IsRhythmicKind(pChild->m_byKind)) return MsgWalk::Next;
        if (pChild->m_byVoice != byVoice && HiddenVoice(pDoc, *pChild)) return MsgWalk::Next;
        if (pChild->m_byKind == QNMSG_CHORD || pChild->m_byKind == QNMSG_BEAM) {
            pHit = pChild->GetCtrlPointedChordBeamMsg(pt, bRhythmicOnly);
        } else {
            // A clef change in the head area is drawn just right of its place.
            short nRef = MeasXToAbsX(pChild->m_nX);
            if (pChild->m_byKind == QNMSG_CLEF && pChild->m_nX <= 0 && pChild->m_byAccidental == 1)
                nRef = static_cast<short>(MulDiv(pChild->m_nX, m_nWidth, 256) + 3);
            const POINT p = MovedPoint(pt, -nRef, -pChild->ConvertYbyZoom(pChild->m_nY));
            pHit = pChild->GetCtrlPointedMsg(p, bRhythmicOnly, pt2);
        }
        return pHit ? MsgWalk::Stop : MsgWalk::Next;
    });
    return pHit;
}

CQNMsg* CQNMeas::GetPointedNoteMsg(tagPOINT pt, BYTE byVoice) {
    CQNMsg* pHit = GetCtrlPointedMsg(pt, byVoice, 1, POINT{0, 0});
    if (!pHit || (pHit->m_byKind != QNMSG_NOTE && pHit->m_byKind != QNMSG_REST)) return nullptr;
    return pHit->m_byCurCtrlPoint == 0 ? pHit : nullptr;
}
