// Notes drawn on the staff above or below their own: the neighbour measures and the
// lists a measure keeps of such notes.
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNStaff.h"
#include "model/QNSystem.h"

namespace {

// The same-index measure of the main staff `step` places below this one's staff.
CQNMeas* NeighbourMeas(const CQNMeas& meas, int step) {
    CQNStaff* pStaff = meas.GetParentStaff();
    if (!pStaff || pStaff->m_byObjectType == QNOBJ_OSSIA) return nullptr;
    CQNSystem* pSystem = pStaff->m_pSystem;
    if (!pSystem || !CQNSystem::IsLive(pSystem)) return nullptr;
    const LONG index = pStaff->GetMeasIndex(&meas);
    const short self = pStaff->GetSelfIndex();
    if (index < 0 || self < 0) return nullptr;
    CQNStaff* pOther = pSystem->GetStaff(static_cast<short>(self + step));
    return pOther ? pOther->GetMeas(index) : nullptr;
}

}  // namespace

CQNMeas* CQNMeas::GetUpMeas() const { return NeighbourMeas(*this, -1); }

CQNMeas* CQNMeas::GetDownMeas() const { return NeighbourMeas(*this, 1); }

void CQNMeas::DeleteAllUpDownMsg(int bUp, int bDown) {
    if (UpMsgArray.GetSize() == 0 && DownMsgArray.GetSize() == 0) return;
    auto takeBack = [this](CDWordArray& keys) {
        for (int i = 0; i < keys.GetSize(); ++i) {
            CQNMsg* pMsg = m_pSystem && CQNSystem::IsLive(m_pSystem) ? m_pSystem->GetMsgFromMap(keys.GetAt(i)) : nullptr;
            if (!pMsg) continue;
            pMsg->m_wFlags &= static_cast<WORD>(~(QNFLAG_ON_STAFF_ABOVE | QNFLAG_ON_STAFF_BELOW));
            // Re-placing the note on its own staff from its MIDI key comes with the
            // pitch logic, as does the refresh of the shown accidentals of this
            // measure and of the neighbour.
        }
        keys.RemoveAll();
    };
    if (bUp && UpMsgArray.GetSize() > 0) takeBack(UpMsgArray);
    if (bDown && DownMsgArray.GetSize() > 0) takeBack(DownMsgArray);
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
