// Notes drawn on the staff above or below their own: the neighbour measures, the
// lists a measure keeps of such notes, and their places on the staff they are shown on.
#include <vector>

#include "editing/SelectionCommand.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNStaff.h"
#include "model/QNSystem.h"
#include "model/StreamRecords.h"
#include "notation/PitchContext.h"

namespace {

// The same-index measure of the main staff `step` places below this one's staff.
CQNMeas* NeighbourMeas(const CQNMeas& meas, int step) {
    CQNStaff* pStaff = meas.GetParentStaff();
    if (!pStaff || pStaff->m_byObjectType == QNOBJ_OSSIA) return nullptr;
    CQNSystem* pSystem = pStaff->m_pSystem;
    if (!pSystem || !CQNSystem::IsLive(pSystem)) return nullptr;
    const short self = pStaff->GetSelfIndex();
    if (self < 0) return nullptr;
    // The neighbour staff first: finding the measure's index is a walk of its staff.
    CQNStaff* pOther = pSystem->GetStaff(static_cast<short>(self + step));
    if (!pOther) return nullptr;
    const LONG index = pStaff->GetMeasIndex(&meas);
    return index < 0 ? nullptr : pOther->GetMeas(index);
}

}  // namespace

CQNMeas* CQNMeas::GetUpMeas() const { return NeighbourMeas(*this, -1); }

CQNMeas* CQNMeas::GetDownMeas() const { return NeighbourMeas(*this, 1); }

void CQNMeas::DeleteAllUpDownMsg(int bUp, int bDown) {
    if (UpMsgArray.GetSize() == 0 && DownMsgArray.GetSize() == 0) return;
    bool bHandled = false;
    auto takeBack = [this, &bHandled](CDWordArray& keys, CQNMeas* pNeighbour) {
        bHandled = true;
        for (int i = 0; i < keys.GetSize(); ++i) {
            CQNMsg* pMsg = m_pSystem && CQNSystem::IsLive(m_pSystem) ? m_pSystem->GetMsgFromMap(keys.GetAt(i)) : nullptr;
            if (!pMsg) continue;
            pMsg->m_wFlags &= static_cast<WORD>(~(QNFLAG_ON_STAFF_ABOVE | QNFLAG_ON_STAFF_BELOW));
            pMsg->SetPosByUpDownStaff(1, 0);
        }
        keys.RemoveAll();
        if (pNeighbour) pNeighbour->UpdateNoteKeySignature(0, 0, 1, 0);
    };
    if (bUp && UpMsgArray.GetSize() > 0) takeBack(UpMsgArray, GetUpMeas());
    if (bDown && DownMsgArray.GetSize() > 0) takeBack(DownMsgArray, GetDownMeas());
    if (!bHandled) return;
    UpdateNoteKeySignature(0, 0, 1, 0);
    // Notes come home to other places, which may change the time order of notes at
    // one x: the measure is timed again as a read times it.
    SettleMeasAsRead(*this);
}

void CQNMeas::DeleteUpDownMsgArray(CQNMsg* pMsg) {
    if (!pMsg) return;
    auto takeBack = [this, pMsg](CDWordArray& keys, CQNMeas* pNeighbour) {
        for (int i = 0; i < keys.GetSize(); ++i) {
            if (keys.GetAt(i) != pMsg->m_dwKey) continue;
            pMsg->m_wFlags &= static_cast<WORD>(~(QNFLAG_ON_STAFF_ABOVE | QNFLAG_ON_STAFF_BELOW));
            keys.RemoveAt(i);
            pMsg->SetPosByUpDownStaff(1, 0);
            UpdateNoteKeySignature(0, 0, 1, 0);
            if (pNeighbour) pNeighbour->UpdateNoteKeySignature(0, 0, 1, 0);
            return true;
        }
        return false;
    };
    if (!takeBack(UpMsgArray, GetUpMeas())) takeBack(DownMsgArray, GetDownMeas());
}

void CQNMeas::SetPosByUpDownStaff(int bUp, int bDown, int bChord) {
    bool bMoved = false;
    auto replace = [this, bChord, &bMoved](CDWordArray& keys, CQNMeas* pNeighbour) {
        for (int i = 0; i < keys.GetSize(); ++i) {
            CQNMsg* pMsg = m_pSystem && CQNSystem::IsLive(m_pSystem) ? m_pSystem->GetMsgFromMap(keys.GetAt(i)) : nullptr;
            if (pMsg) {
                const short y = pMsg->m_nY;
                pMsg->SetPosByUpDownStaff(1, 0);
                bMoved = bMoved || pMsg->m_nY != y;
            } else {
                keys.RemoveAt(i);
                --i;
            }
        }
        // One note alone cannot change what its neighbours show.
        if (pNeighbour && keys.GetSize() >= 2) pNeighbour->UpdateNoteKeySignature(0, 0, bChord, 0);
    };
    if (bUp) replace(UpMsgArray, GetUpMeas());
    if (bDown) replace(DownMsgArray, GetDownMeas());
    // A note or rest at another height may take another place in the time order of the
    // symbols at its x, as a read orders them: the measure is timed as a read times it.
    if (bMoved) SettleMeasAsRead(*this);
}

void CQNMsg::SetPosByUpDownStaff(int bApply, int bKeepOwnY) {
    if (m_byKind != QNMSG_NOTE && m_byKind != QNMSG_REST) return;
    if (!m_pParent || m_pParent->m_byObjectType != QNOBJ_MEAS) return;
    auto* pOwn = static_cast<CQNMeas*>(m_pParent);
    CQNStaff* pStaff = pOwn->GetParentStaff();
    if (!pStaff || pStaff->m_byObjectType == QNOBJ_OSSIA || pStaff->GetSelfIndex() < 0) return;
    CQNMeas* pTarget = pOwn;
    if (m_wFlags & QNFLAG_ON_STAFF_ABOVE)
        pTarget = pOwn->GetUpMeas();
    else if (m_wFlags & QNFLAG_ON_STAFF_BELOW)
        pTarget = pOwn->GetDownMeas();
    if (!pTarget) return;
    if (m_byKind == QNMSG_REST) {
        if (pTarget == pOwn) {
            m_nY = m_nCy;  // the own-staff place it kept
            return;
        }
        if (bKeepOwnY) m_nCy = m_nY;
        m_nY = static_cast<short>(pTarget->m_nStaffY + m_nCy - pOwn->m_nStaffY);
        return;
    }
    if (!pitch::HasMidiBlock(*this)) return;  // no stored key to place it from
    int clef = pTarget->m_byClef;
    ForEachMsg(pTarget, [this, &clef](CQNMsg* p) {
        if (p->m_byKind == QNMSG_CLEF && p->m_nX <= m_nX) clef = pitch::ClefOf(*p);
    });
    short inForce = 0;
    if (m_byAccidental == 0) GetMidiKeyFromPosY(nullptr, &inForce);
    const BYTE acc = m_byAccidental != 0 ? m_byAccidental : static_cast<BYTE>(inForce);
    // A bare note of the system gives the place the key has on the target staff.
    CQNMsg probe;
    probe.m_byKind = QNMSG_NOTE;
    probe.m_pSystem = m_pSystem;
    probe.SetParamFromMidiKey(static_cast<short>(clef), GetMidiKey(), nullptr);
    if (!bApply) return;
    if (pTarget == pOwn) {
        m_nY = probe.m_nY;
    } else {
        m_nCx = m_nX;
        m_nCy = probe.m_nY;
        m_nY = static_cast<short>(pTarget->m_nStaffY + m_nCy - pOwn->m_nStaffY);
    }
    m_byAccidental = acc;
    // The stem follows the voice's default for the new place.
    const CQNDoc* pDoc = m_pSystem && CQNSystem::IsLive(m_pSystem) ? m_pSystem->m_pDoc : nullptr;
    ChangeNoteDirection(pDoc ? pDoc->m_CtrlTool.GetNoteDirection(m_byVoice) : 0, 0);
}

namespace {

bool Lists(const CDWordArray& keys, DWORD key) {
    for (int i = 0; i < keys.GetSize(); ++i)
        if (keys.GetAt(i) == key) return true;
    return false;
}

// Members of beams and chords nest only a few levels; a deeper tree is not followed.
constexpr int kMaxMemberNesting = 16;

void AddUpDown(CQNMeas& meas, CQNMsg* pMsg, int nDepth) {
    if (!pMsg || nDepth > kMaxMemberNesting) return;
    if (pMsg->m_byKind == QNMSG_BEAM || pMsg->m_byKind == QNMSG_CHORD) {
        ForEachMsg(pMsg, [&meas, nDepth](CQNMsg* pMember) { AddUpDown(meas, pMember, nDepth + 1); });
        return;
    }
    if (pMsg->m_byKind != QNMSG_NOTE && pMsg->m_byKind != QNMSG_REST) return;
    const DWORD key = pMsg->m_dwKey;
    if (Lists(meas.UpMsgArray, key) || Lists(meas.DownMsgArray, key)) return;
    // The two flags never come together; should they, the staff above wins, so that
    // the key is listed once.
    if (pMsg->m_wFlags & QNFLAG_ON_STAFF_ABOVE)
        meas.UpMsgArray.Add(key);
    else if (pMsg->m_wFlags & QNFLAG_ON_STAFF_BELOW)
        meas.DownMsgArray.Add(key);
}

}  // namespace

void CQNMeas::AddUpDownMsgArray(CQNMsg* pMsg) { AddUpDown(*this, pMsg, 0); }

namespace {

// The stem a note of the voice gets by default.
int VoiceDefault(const CQNDoc& doc, BYTE byVoice) { return doc.m_CtrlTool.GetNoteDirection(byVoice); }

// The up command (bUp) or the down command on the selection: a symbol shown on the
// other side comes home, one shown on its own staff goes across.
void CrossStaffView(CQNDoc& doc, short nVoice, bool bUp) {
    const WORD wThere = bUp ? QNFLAG_ON_STAFF_ABOVE : QNFLAG_ON_STAFF_BELOW;
    const WORD wOther = bUp ? QNFLAG_ON_STAFF_BELOW : QNFLAG_ON_STAFF_ABOVE;
    // A fresh undo step over what the key list reaches: the selected measures, or the
    // whole document when every page is selected (the list then holds the whole score).
    int nCount = 0;
    if (!selcmd::Begin(doc, nCount)) return;
    // The step holds the selected measures; before anything changes it takes in what
    // else the command changes: the neighbouring measure a note goes across to (its
    // notes' accidentals are worked out anew) and the measure of a slur's owning note.
    // The whole-document step of every page selected holds them already. (A note coming
    // home stands in a column with cross-staff notes, whose measures back up together.)
    for (int i = 0; i < nCount && !doc.m_bSelectAllPages; ++i) {
        CQNMsg* p = doc.GetSelNote(i, 0);
        if (!p || (nVoice != 0 && p->m_byVoice != nVoice)) continue;
        if (p->m_byKind != QNMSG_NOTE && p->m_byKind != QNMSG_REST) continue;
        CQNMeas* pMeas = pitch::ParentMeas(*p);
        if (!pMeas) continue;
        CQNMeas* pNeighbour = bUp ? pMeas->GetUpMeas() : pMeas->GetDownMeas();
        bool bBacked = !pNeighbour || pNeighbour->ObjectBackup();
        ForEachMsg(p, [&bBacked](CQNMsg* pSlur) {
            if (pSlur->m_byKind != QNMSG_SLUR) return;
            CQNObject* pOwner = pSlur->m_pParent;
            for (int d = 0; pOwner && pOwner->m_byObjectType != QNOBJ_MEAS && d < 4; ++d) pOwner = pOwner->m_pParent;
            if (pOwner && pOwner->m_byObjectType == QNOBJ_MEAS && !static_cast<CQNMeas*>(pOwner)->ObjectBackup())
                bBacked = false;
        });
        if (!bBacked) return;
    }
    const SHORT* v = doc.m_CtrlTool.m_wTieSlur;  // rise, inset, arch
    CQNMeas* pRemembered = nullptr;
    std::vector<CQNMsg*> containers;
    // A note or rest re-placed changes the time order of its measure (at one x the
    // lower goes first): each such measure is then timed as its save reads back.
    std::vector<CQNMeas*> replaced;
    for (int i = 0; i < nCount; ++i) {
        CQNMsg* p = doc.GetSelNote(i, 0);
        if (!p || (nVoice != 0 && p->m_byVoice != nVoice)) continue;
        if (p->m_byKind == QNMSG_BEAM || p->m_byKind == QNMSG_CHORD) {
            containers.push_back(p);
            continue;
        }
        if (p->m_byKind != QNMSG_NOTE && p->m_byKind != QNMSG_REST) continue;
        const bool bNote = p->m_byKind == QNMSG_NOTE;
        CQNMeas* pMeas = pitch::ParentMeas(*p);
        if (!pMeas) continue;
        if (p->m_wFlags & wOther) {
            replaced.push_back(pMeas);
            p->m_wFlags &= static_cast<WORD>(~wOther);
            p->SetPosByUpDownStaff(1, bNote ? 0 : 1);
            pMeas->DeleteUpDownMsgArray(p);
            if (bNote) p->ChangeNoteDirection(VoiceDefault(doc, p->m_byVoice), 0);
        } else {
            if (pitch::IsDrumMeas(pMeas, false)) continue;
            CQNMeas* pNeighbour = bUp ? pMeas->GetUpMeas() : pMeas->GetDownMeas();
            if (pNeighbour != pRemembered) {
                if (pRemembered) pRemembered->UpdateNoteKeySignature(0, 0, 1, 0);
                pRemembered = pNeighbour;
            }
            if (!pNeighbour) continue;
            if (!(p->m_wFlags & wThere)) {
                replaced.push_back(pMeas);
                p->m_wFlags |= wThere;
                pMeas->AddUpDownMsgArray(p);
                p->SetPosByUpDownStaff(1, bNote ? 0 : 1);
                if (bNote) p->ChangeNoteDirection(VoiceDefault(doc, p->m_byVoice), 0);
            }
        }
        // The note's slurs follow it to where it is shown now.
        if (bNote)
            ForEachMsg(p, [v](CQNMsg* pSlur) {
                if (pSlur->m_byKind == QNMSG_SLUR) pSlur->SlurPosOrder(v[1], v[0], v[2], 1, 1, 1, 0, 0);
            });
    }
    if (pRemembered) pRemembered->UpdateNoteKeySignature(0, 0, 1, 0);
    for (CQNMsg* p : containers) p->ChangeNoteDirection(VoiceDefault(doc, p->m_byVoice), 0);
    SettleMeasAsRead(replaced);
    doc.m_bModified = 1;
}

}  // namespace

void CQNDoc::SetMsgUpStaffView(short nVoice) { CrossStaffView(*this, nVoice, true); }

void CQNDoc::SetMsgDownStaffView(short nVoice) { CrossStaffView(*this, nVoice, false); }
