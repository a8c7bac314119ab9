#include "model/ReadChecks.h"

#include <algorithm>

#include "model/CopyIdMap.h"
#include "model/QNMsg.h"
#include "model/QNSystem.h"
#include "notation/TimeOrder.h"

thread_local SystemReadChecks* SystemReadChecks::s_pActive = nullptr;
bool SystemReadChecks::s_bAlwaysWalk = false;
bool SystemReadChecks::s_bNumberAfresh = false;

SystemReadChecks::SystemReadChecks(CQNSystem& system)
    : m_pOuter(s_pActive),
      m_pSystem(&system),
      m_nUnlinkedAtStart(TimeOrderUnlinkCount()),
      m_nForgottenAtStart(CQNSystem::ForgottenSlotCount()) {
    s_pActive = this;
    // What the system held before the read is not reached from what the read builds:
    // symbols already in the map, entries already in its list. The walks decide then.
    if (system.m_arrMsgEntry.GetSize() != 0 || system.m_arrStaff.GetSize() != 0 ||
        system.m_arrOssiaStaff.GetSize() != 0)
        m_bWholeScoreSound = false;
    for (int i = 0; m_bWholeScoreSound && i < system.m_arrMsgMap.GetSize(); ++i)
        if (system.m_arrMsgMap.GetAt(i)) m_bWholeScoreSound = false;
}

SystemReadChecks::~SystemReadChecks() { s_pActive = m_pOuter; }

void SystemReadChecks::SetAlwaysWalk(bool bAlways) { s_bAlwaysWalk = bAlways; }

void SystemReadChecks::NoteReference(const CQNObject& owner, DWORD dwKey, DWORD dwStreamKey, bool bPending) {
    // The end walks look at the references of the system and its staves, which no
    // staff walk sees. A pending reference may or may not be resolved (a staff's own
    // record is read before its pending links are gathered): the end walks decide.
    if (owner.m_byObjectType != QNOBJ_MSG || bPending) m_bWholeScoreSound = false;
    m_staffReferences.push_back(Reference{dwKey, dwStreamKey, bPending});
}

void SystemReadChecks::NoteSymbol(const CQNMsg& msg) {
    if (IsLinkKind(msg.m_byKind) || msg.m_byKind == QNMSG_MEASREPEAT) m_endKeys.push_back(msg.m_dwKey);
}

const CQNMsg* SystemReadChecks::Peek(DWORD dwKey, bool& bInvalid) const {
    return m_pSystem->PeekMsgInMap(dwKey, bInvalid);
}

bool SystemReadChecks::Stays(DWORD dwKey, bool bUnresolvedStays) const {
    bool bInvalid = false;
    const CQNMsg* pTarget = Peek(dwKey, bInvalid);
    if (bInvalid) return false;  // the walk's look-up would change the map
    if (!pTarget) return bUnresolvedStays;
    // A childless target is not the owner (the owner lists this reference), so the
    // walks' other test, a reference to itself, needs nothing more.
    return IsLinkKind(pTarget->m_byKind) && pTarget->m_arrMsgEntry.GetSize() == 0;
}

bool SystemReadChecks::StaffWalkCanBeSkipped() {
    bool bSkip = !s_bAlwaysWalk;
    for (const Reference& r : m_staffReferences) {
        // The walk keeps what does not resolve yet: a later staff may hold it. Nothing
        // the staff's finishing does gives a tie, slur or tuplet children or a slot a
        // symbol, so what stays now stays when the walk would come to it.
        if (!Stays(r.dwKey, true)) bSkip = false;
        // A pending reference has the key it was read with, or the one the copy-ID map
        // gave it when the staff's pending links were resolved: both must stay.
        DWORD dwResolved = 0;
        if (r.bPending && LookupCopyIdMap(r.dwStreamKey, dwResolved) && !Stays(dwResolved, true)) bSkip = false;
        m_references.push_back(r);
    }
    m_staffReferences.clear();
    // A walk that drops something changes what the end walks see.
    if (!bSkip) m_bWholeScoreSound = false;
    return bSkip;
}

bool SystemReadChecks::WholeScoreWalksCanBeSkipped() {
    if (s_bAlwaysWalk || !m_bWholeScoreSound || !m_staffReferences.empty()) return false;
    // A symbol hangs from nothing when the time-order walk unlinks it (only damaged
    // trees have such) or when the map forgets the slot of its owner.
    if (TimeOrderUnlinkCount() != m_nUnlinkedAtStart || CQNSystem::ForgottenSlotCount() != m_nForgottenAtStart)
        return false;
    // Every symbol read got one owning entry in the list of what read it, which was
    // built before it, so the symbols own no ring. While the map holds as many symbols
    // as owning entries were made, none was deleted (a deleted container takes its
    // entry and its members with it), and every one still hangs from the system, a
    // staff or a measure.
    size_t held = 0;
    for (int i = 1; i < m_pSystem->m_arrMsgMap.GetSize(); ++i)
        if (m_pSystem->m_arrMsgMap.GetAt(i)) ++held;
    if (held != m_nOwnedEntries) return false;
    // Every reference must name a childless tie, slur or tuplet now; one naming
    // nothing would be dropped.
    return std::all_of(m_references.begin(), m_references.end(),
                       [this](const Reference& r) { return Stays(r.dwKey, false); });
}

std::vector<DWORD> SystemReadChecks::SymbolKeysForTheEnd() {
    std::vector<DWORD> keys;
    keys.swap(m_endKeys);
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    return keys;
}
