#include "model/QNSystem.h"

#include <algorithm>
#include <vector>

#include "model/BlockArena.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNObject.h"
#include "model/QNStaff.h"

namespace {

// Systems alive in the process: a symbol whose system is gone must not reach it.
// A process holds a handful of systems (the scores of its documents, a clipboard or
// import system for a moment): a short list is the fastest look-up. Never destroyed:
// a document a host holds until the process ends is deleted after this list would be.
std::vector<const CQNSystem*>& LiveSystems() {
    static auto* systems = new std::vector<const CQNSystem*>;
    return *systems;
}

// Size of the key table at its first use.
constexpr int kInitialKeyTableSize = 65000;

}  // namespace

std::atomic<const CQNSystem*> CQNSystem::s_pLastLive{nullptr};
unsigned CQNSystem::s_nForgotten = 0;
unsigned CQNSystem::s_nKeyRefusals = 0;

bool CQNSystem::FindLive(const CQNSystem* pSystem) {
    const auto& systems = LiveSystems();
    if (std::find(systems.begin(), systems.end(), pSystem) == systems.end()) return false;
    s_pLastLive.store(pSystem, std::memory_order_relaxed);
    return true;
}

CQNSystem::CQNSystem() : m_pDoc(nullptr), TimeBase(240) {
    m_arrMsgMap.Add(nullptr);  // slot 0: key 0 means no key
    LiveSystems().push_back(this);
}

CQNSystem::~CQNSystem() {
    m_bClosing = true;
    for (int i = 0; i < m_arrStaff.GetSize(); ++i) delete m_arrStaff.GetAt(i);
    m_arrStaff.RemoveAll();
    for (int i = 0; i < m_arrOssiaStaff.GetSize(); ++i) delete m_arrOssiaStaff.GetAt(i);
    m_arrOssiaStaff.RemoveAll();
    RemoveAllMsg();
    m_arrKeyTable.RemoveAll();
    // When the document's arena closes, the loaded symbols were left to it, with what
    // they own; a symbol made later that one of them owned is still in the map and goes
    // now (see BlockArena.h).
    BlockArena* pArena = m_pDoc ? m_pDoc->m_Arena.Get() : nullptr;
    if (m_bHeldOutsideArena && pArena && pArena->IsClosing()) {
        // Loaded symbols lie slab by slab in key order: a slab known to be the arena's
        // is not asked about again.
        uintptr_t arenaSlab = 0;
        for (int i = 1; i < m_arrMsgMap.GetSize(); ++i) {
            CQNMsg* pMsg = m_arrMsgMap.GetAt(i);
            if (!pMsg || BlockPool::SlabAddress(pMsg) == arenaSlab) continue;
            if (BlockArena::Of(pMsg) == pArena) {
                arenaSlab = BlockPool::SlabAddress(pMsg);
                continue;
            }
            if (GetMsgFromMap(static_cast<DWORD>(i)) == pMsg) RemoveMsgFromMap(static_cast<DWORD>(i));
        }
    }
    // The slots are freed, not the symbols: deletion is driven by the owning entries.
    m_arrMsgMap.RemoveAll();
    auto& systems = LiveSystems();
    systems.erase(std::remove(systems.begin(), systems.end(), this), systems.end());
    if (s_pLastLive.load(std::memory_order_relaxed) == this) s_pLastLive.store(nullptr, std::memory_order_relaxed);
    if (g_pCurSystem == this) g_pCurSystem = nullptr;
}

void CQNSystem::Copy(CQNSystem& other) {
    if (this == &other) return;
    TimeBase = other.TimeBase;
    CQNObject::Copy(other);
    // A system is its own system: the other's self-reference would make this one look
    // up its own symbols in the other's map.
    m_pSystem = this;
}

CQNStaff* CQNSystem::GetStaff(short nIndex) const {
    if (nIndex < 0 || nIndex >= m_arrStaff.GetSize()) return nullptr;
    return m_arrStaff.GetAt(nIndex);
}

CQNMeas* CQNSystem::GetMeas(short nStaff, short nMeas) const {
    CQNStaff* pStaff = GetStaff(nStaff);
    return pStaff ? pStaff->GetMeas(nMeas) : nullptr;
}

short CQNSystem::GetMeasNum() const {
    CQNStaff* pStaff = GetStaff(0);
    return pStaff ? static_cast<short>(pStaff->GetMeasNum()) : 0;
}

DWORD CQNSystem::AddMsgToMap(CQNMsg* pMsg, bool bMakeHandles) {
    if (!pMsg) return 0;
    // Handles left unmade are made in the system (and document) they were left in.
    pMsg->m_arrCtrlPoint.MakeNow();
    KeepSlotZero();
    const DWORD key = pMsg->m_dwKey;
    if (!(key != 0 && key < static_cast<DWORD>(m_arrMsgMap.GetSize()) && m_arrMsgMap.GetAt(static_cast<int>(key)) == pMsg)) {
        if (m_nCopyDepth > 0 && KeyRoom() < kCopyKeyReserve) {
            ++s_nKeyRefusals;
            return 0;
        }
        if (const DWORD dwFree = TakeFreeKey()) {
            m_arrMsgMap.SetAt(static_cast<int>(dwFree), pMsg);
            pMsg->m_dwKey = dwFree;
        } else {
            // A fresh key past the bound could be saved but never read back: refused.
            if (static_cast<DWORD>(m_arrMsgMap.GetSize()) > std::min(m_dwKeyLimit, kMaxMapKey)) {
                ++s_nKeyRefusals;
                return 0;
            }
            pMsg->m_dwKey = static_cast<DWORD>(m_arrMsgMap.Add(pMsg));
        }
    }
    pMsg->m_pSystem = this;
    NoteSlot(pMsg, pMsg->m_dwKey);
    if (bMakeHandles) pMsg->MakeMsgCtrlPoint();
    if (m_pDoc) m_pDoc->m_bModified = 1;
    return pMsg->m_dwKey;
}

DWORD CQNSystem::AddMsgToMap(DWORD dwKey, CQNMsg* pMsg, int bRebuild) {
    // Key 0 means no key: nothing is ever placed there.
    if (!pMsg || dwKey == 0 || dwKey > kMaxMapKey) return 0;
    pMsg->m_arrCtrlPoint.MakeNow();
    const int key = static_cast<int>(dwKey);
    if (m_arrMsgMap.GetSize() <= key) m_arrMsgMap.SetSize(key + 1);
    CQNMsg* pOld = m_arrMsgMap.GetAt(key);
    if (pOld && pOld != pMsg) RemoveMsgFromMap(dwKey);
    m_arrMsgMap.SetAt(key, pMsg);
    pMsg->m_dwKey = dwKey;
    pMsg->m_pSystem = this;
    NoteSlot(pMsg, dwKey);
    if (bRebuild) pMsg->MakeMsgCtrlPoint();
    return dwKey;
}

void CQNSystem::NoteSlot(CQNMsg* pMsg, DWORD dwKey) {
    // A loaded symbol that comes into a map of another document (or of none) outlives
    // its own document's arena: that arena is never given back in one go. A symbol from
    // outside the arena (made later, or of a larger kind even while loading) is looked
    // for when the document closes.
    BlockArena* arena = BlockArena::Of(pMsg);
    BlockArena* own = m_pDoc ? m_pDoc->m_Arena.Get() : nullptr;
    if (arena != own) {
        if (arena) arena->Share();
        m_bHeldOutsideArena = true;
    }
    // A symbol sits in one slot: placing it elsewhere empties the slot it held, so no
    // slot ever names a symbol that is deleted later (its destructor empties only the
    // slot it was last placed in).
    CQNSystem* pOld = pMsg->m_pSlotSystem;
    const LONG oldKey = static_cast<LONG>(pMsg->m_dwSlot);
    if (pOld && (pOld != this || pMsg->m_dwSlot != dwKey) && IsLive(pOld) && oldKey > 0 &&
        oldKey <= pOld->m_arrMsgMap.GetUpperBound() && pOld->m_arrMsgMap.GetAt(oldKey) == pMsg)
        pOld->m_arrMsgMap.SetAt(oldKey, nullptr);
    pMsg->m_pSlotSystem = this;
    pMsg->m_dwSlot = dwKey;
}

CQNMsg* CQNSystem::GetMsgFromMap(DWORD dwKey) {
    // Keys compare as signed: a "negative" key is as absent as one past the end; key 0
    // names nothing.
    const LONG key = static_cast<LONG>(dwKey);
    if (key <= 0 || key > m_arrMsgMap.GetUpperBound()) return nullptr;
    CQNMsg* pMsg = m_arrMsgMap.GetAt(key);
    if (pMsg && !HoldsInSlot(pMsg, key)) {
        // Forgotten, not freed; while a page is drawn, only passed over.
        if (!ReadOnlyLookups::Active()) {
            m_arrMsgMap.SetAt(key, nullptr);
            ++s_nForgotten;
        }
        pMsg = nullptr;
    }
    return pMsg;
}

const CQNMsg* CQNSystem::PeekMsgInMap(DWORD dwKey, bool& bStale) const {
    const LONG key = static_cast<LONG>(dwKey);
    if (key <= 0 || key > m_arrMsgMap.GetUpperBound()) return nullptr;
    const CQNMsg* pMsg = m_arrMsgMap.GetAt(key);
    if (pMsg && !HoldsInSlot(pMsg, key)) {
        bStale = true;
        return nullptr;
    }
    return pMsg;
}

bool CQNSystem::HoldsInSlot(const CQNMsg* pMsg, LONG key) const {
    // A slot only ever names a live symbol (see NoteSlot and the symbol's destructor),
    // so its fields can be read; it is a valid one of this map when it was placed in
    // this very slot and passes the symbol check.
    return pMsg->m_pSlotSystem == this && pMsg->m_dwSlot == static_cast<DWORD>(key) &&
           CQNMsg::IsValidFields(pMsg, this);
}

void CQNSystem::RemoveMsgFromMap(DWORD dwKey) {
    // A loaded symbol of a document that closes is not visited: its arena frees it.
    const LONG key = static_cast<LONG>(dwKey);
    if (key > 0 && key <= m_arrMsgMap.GetUpperBound() && BlockArena::IsLeftToArena(m_arrMsgMap.GetAt(key))) {
        m_arrMsgMap.SetAt(key, nullptr);
        return;
    }
    CQNMsg* pMsg = GetMsgFromMap(dwKey);
    if (!pMsg) return;
    m_arrMsgMap.SetAt(static_cast<int>(dwKey), nullptr);
    delete pMsg;
}

void CQNSystem::GiveBackEmptyTail() {
    if (!NoReadUnderWay()) return;
    int n = m_arrMsgMap.GetSize();
    while (n > 1 && m_arrMsgMap.GetAt(n - 1) == nullptr) --n;
    if (n < m_arrMsgMap.GetSize()) m_arrMsgMap.SetSize(n);
}

DWORD CQNSystem::TakeFreeKey() {
    // A read places symbols under keys it has reserved as empty slots: none of them may
    // go to another symbol meanwhile.
    if (!NoReadUnderWay()) return 0;
    const auto size = static_cast<DWORD>(m_arrMsgMap.GetSize());
    while (!m_arrFreeKeys.empty()) {
        const DWORD key = m_arrFreeKeys.back();
        m_arrFreeKeys.pop_back();
        if (key < size && !m_arrMsgMap.GetAt(static_cast<int>(key))) return key;
    }
    return 0;
}

DWORD CQNSystem::KeyRoom() const {
    const auto size = static_cast<DWORD>(m_arrMsgMap.GetSize());
    const DWORD limit = std::min(m_dwKeyLimit, kMaxMapKey);
    const DWORD fresh = size > limit ? 0 : limit + 1 - size;
    return fresh + static_cast<DWORD>(m_arrFreeKeys.size());
}

namespace {

// How far the map may grow past twice what it held at the last look before the next look:
// a look walks the whole score, so it comes about once in this many fresh keys at least.
constexpr DWORD kReclaimSlack = 0x00001000;

// Sets the bit of every key in range that the object's list names, owned or not.
void MarkListed(const CQNObject& o, std::vector<bool>& named) {
    for (int i = 0; i < o.m_arrMsgEntry.GetSize(); ++i)
        if (const tagMSGENTRY* e = o.m_arrMsgEntry.GetAt(i); e && e->dwKey < named.size()) named[e->dwKey] = true;
}

void MarkKeys(const CDWordArray& keys, std::vector<bool>& named) {
    for (int i = 0; i < keys.GetSize(); ++i)
        if (keys.GetAt(i) < named.size()) named[keys.GetAt(i)] = true;
}

void MarkMeasure(const CQNMeas& meas, std::vector<bool>& named) {
    MarkListed(meas, named);
    for (const CDWordArray* pKeys : {&meas.UpMsgArray, &meas.DownMsgArray, &meas.NextMsgArray}) MarkKeys(*pKeys, named);
}

void MarkStaff(const CQNStaff& staff, std::vector<bool>& named) {
    MarkListed(staff, named);
    for (int m = 0; m < staff.m_arrMeas.GetSize(); ++m)
        if (const CQNMeas* pMeas = staff.m_arrMeas.GetAt(m)) MarkMeasure(*pMeas, named);
}

}  // namespace

void CQNSystem::ReclaimKeys(const CDWordArray& namedKeys, const std::vector<const CQNObject*>& held) {
    if (!NoReadUnderWay()) return;
    GiveBackEmptyTail();
    if (!ReclaimDue()) return;
    const auto size = static_cast<DWORD>(m_arrMsgMap.GetSize());
    // A key may be handed out again only when nothing that lives on names it: a stale
    // name would come to mean another symbol.
    std::vector<bool> named(size);
    DWORD live = 0;
    for (DWORD k = 1; k < size; ++k) {
        const CQNMsg* pMsg = GetMsgFromMap(k);
        if (!pMsg) continue;
        ++live;
        MarkListed(*pMsg, named);
        if (IsLinkKind(pMsg->m_byKind))
            for (const LONG link : {pMsg->m_lValue, pMsg->m_lNoteHeight})
                if (link > 0 && static_cast<DWORD>(link) < size) named[static_cast<DWORD>(link)] = true;
    }
    MarkListed(*this, named);
    for (const auto* pList : {&m_arrStaff, &m_arrOssiaStaff})
        for (int s = 0; s < pList->GetSize(); ++s)
            if (const CQNStaff* pStaff = pList->GetAt(s)) MarkStaff(*pStaff, named);
    for (const CQNObject* pObject : held) {
        if (!pObject) continue;
        if (pObject->m_byObjectType == QNOBJ_MEAS)
            MarkMeasure(static_cast<const CQNMeas&>(*pObject), named);
        else
            MarkStaff(static_cast<const CQNStaff&>(*pObject), named);
    }
    MarkKeys(namedKeys, named);
    m_arrFreeKeys.clear();
    for (DWORD k = size; k-- > 1;)
        if (!named[k] && !m_arrMsgMap.GetAt(static_cast<int>(k))) m_arrFreeKeys.push_back(k);
    if (m_arrFreeKeys.capacity() > 2 * m_arrFreeKeys.size() + 1024) m_arrFreeKeys.shrink_to_fit();
    m_nFreeLow = live / 2 + kReclaimSlack;
    m_dwReclaimAt = 2 * live + kReclaimSlack;
    // Few keys found (the empty slots are named still): the map must grow by as many again
    // before the next look, or every command would walk the score.
    if (m_arrFreeKeys.size() < m_nFreeLow) m_dwReclaimAt = std::max(m_dwReclaimAt, size + static_cast<DWORD>(m_nFreeLow));
}

CQNSystem::CopyScope::CopyScope(CQNSystem* pSystem) : m_pSystem(pSystem) {
    if (m_pSystem) ++m_pSystem->m_nCopyDepth;
}

CQNSystem::CopyScope::~CopyScope() {
    if (m_pSystem) --m_pSystem->m_nCopyDepth;
}

void CQNSystem::RemoveMsgAll() {
    // Empty the map before deleting, so that the symbols' own children find no slots
    // to delete twice.
    CTypedPtrArray<CPtrArray, CQNMsg*> slots;
    slots.Copy(m_arrMsgMap);
    m_arrMsgMap.RemoveAll();
    m_arrMsgMap.Add(nullptr);  // slot 0 stays: key 0 means no key
    m_arrFreeKeys.clear();
    for (int i = 0; i < slots.GetSize(); ++i) {
        CQNMsg* pMsg = slots.GetAt(i);
        if (pMsg && CQNMsg::IsValidMsg(pMsg, this)) delete pMsg;
    }
}

void CQNSystem::KeepSlotZero() {
    // The map is public and may have been emptied by hand; slot 0 must exist before a
    // key is handed out, or the first symbol would get key 0.
    if (m_arrMsgMap.GetSize() == 0) m_arrMsgMap.Add(nullptr);
}

DWORD CQNSystem::GetKey(DWORD dwStreamKey) {
    KeepSlotZero();
    // A read may reserve a slot a key taken back names, and leave it empty when nothing
    // of the stream fills it while its links still name it: the keys are looked for
    // afresh after it.
    m_arrFreeKeys.clear();
    if (m_lNearTop < 0) m_lNearTop = kInitialKeyTableSize - 1;
    if (dwStreamKey <= kMaxStreamKey && static_cast<LONG>(dwStreamKey) > m_lNearTop)
        m_lNearTop = static_cast<LONG>(dwStreamKey) + 10;
    if (dwStreamKey > m_dwKeyBound) {
        const auto it = m_mapFarKeys.find(dwStreamKey);
        if (it != m_mapFarKeys.end()) return it->second;
        if (static_cast<DWORD>(m_arrMsgMap.GetSize()) > kMaxMapKey) return 0;
        const DWORD key = static_cast<DWORD>(m_arrMsgMap.Add(nullptr));
        NoteFreshKey(key);
        m_mapFarKeys.emplace(dwStreamKey, key);
        return key;
    }
    if (m_arrKeyTable.GetSize() == 0) m_arrKeyTable.SetSize(kInitialKeyTableSize);
    const int stream = static_cast<int>(dwStreamKey);
    const int upper = m_arrKeyTable.GetUpperBound();
    if (stream > upper) m_arrKeyTable.SetSize(m_arrKeyTable.GetSize() + (stream - upper + 10));
    const DWORD known = m_arrKeyTable.GetAt(stream);
    if (known != 0) return known;
    if (m_bKeepStreamKeys && stream > 0 && dwStreamKey <= kMaxStreamKey) {
        // The slot of the same number, unless a symbol or another stream key has it.
        // Only up to the bound every stream has, so that the score saved again keeps
        // them too, whatever its length.
        const bool bFree = stream >= m_arrMsgMap.GetSize() ||
                           (!m_arrMsgMap.GetAt(stream) &&
                            !(dwStreamKey < m_bFreshKeys.size() && m_bFreshKeys[dwStreamKey]));
        if (bFree) {
            if (stream >= m_arrMsgMap.GetSize()) m_arrMsgMap.SetSize(stream + 1);
            m_arrKeyTable.SetAt(stream, dwStreamKey);
            return dwStreamKey;
        }
    }
    if (static_cast<DWORD>(m_arrMsgMap.GetSize()) > kMaxMapKey) return 0;
    const DWORD key = static_cast<DWORD>(m_arrMsgMap.Add(nullptr));
    NoteFreshKey(key);
    m_arrKeyTable.SetAt(stream, key);
    return key;
}

void CQNSystem::NoteFreshKey(DWORD dwKey) {
    if (!m_bKeepStreamKeys || dwKey > kMaxStreamKey) return;
    if (m_bFreshKeys.empty()) m_bFreshKeys.resize(size_t{kMaxStreamKey} + 1);
    m_bFreshKeys[dwKey] = true;
}

void CQNSystem::ReleaseKey() {
    m_arrKeyTable.RemoveAll();
    m_mapFarKeys.clear();
    m_dwKeyBound = kMaxStreamKey;
    m_lNearTop = -1;
    m_bKeepStreamKeys = false;
    m_bFreshKeys.clear();
    m_bFreshKeys.shrink_to_fit();
}

void CQNSystem::BoundKeyTableByStream(DWORD nBytes) {
    // Every key a stream names costs it an 8-byte entry at least, so the array stays
    // within half the stream's size in bytes.
    m_dwKeyBound = std::max(kMaxStreamKey, std::min(kMaxMapKey, nBytes / 8));
}

DWORD CQNSystem::LinkKey(LONG lStreamKey) {
    // 0 names no note: it stays 0 rather than taking a fresh slot that nothing fills,
    // which would make the score save other bytes than it was read from.
    if (lStreamKey <= 0) return 0;
    if (lStreamKey < m_lNearTop) return GetKey(static_cast<DWORD>(lStreamKey));
    // Beyond that array only a key given already answers (none below kMaxStreamKey was).
    const auto stream = static_cast<DWORD>(lStreamKey);
    if (stream <= m_dwKeyBound)
        return lStreamKey <= m_arrKeyTable.GetUpperBound() ? m_arrKeyTable.GetAt(static_cast<int>(stream)) : 0;
    const auto it = m_mapFarKeys.find(stream);
    return it != m_mapFarKeys.end() ? it->second : 0;
}

void CQNSystem::GetMemorySize(DWORD& n) {
    n += 164;
    n += 4 * static_cast<DWORD>(m_arrStaff.GetSize() + m_arrOssiaStaff.GetSize() + m_arrMsgMap.GetSize());
    for (int i = 0; i < m_arrStaff.GetSize(); ++i)
        if (m_arrStaff.GetAt(i)) m_arrStaff.GetAt(i)->GetMemorySize(n);
    for (int i = 0; i < m_arrOssiaStaff.GetSize(); ++i)
        if (m_arrOssiaStaff.GetAt(i)) m_arrOssiaStaff.GetAt(i)->GetMemorySize(n);
}

void SetLinkBitsFromCurves(CQNSystem& system, CQNMsg& note) {
    if (note.m_byKind != QNMSG_NOTE) return;
    note.m_wFlags &= static_cast<WORD>(~(QNFLAG_TIE_FIRST | QNFLAG_SLUR_FIRST | QNFLAG_TIE_LAST | QNFLAG_SLUR_LAST));
    for (short k = 0; k < note.GetMsgNum(); ++k) {
        const CQNMsg* pCurve = system.GetMsgFromMap(note.m_arrMsgEntry.GetAt(k)->dwKey);
        if (!pCurve || (pCurve->m_byKind != QNMSG_TIE && pCurve->m_byKind != QNMSG_SLUR)) continue;
        const bool bTie = pCurve->m_byKind == QNMSG_TIE;
        if (static_cast<DWORD>(pCurve->m_lValue) == note.m_dwKey)
            note.m_wFlags |= bTie ? QNFLAG_TIE_FIRST : QNFLAG_SLUR_FIRST;
        if (static_cast<DWORD>(pCurve->m_lNoteHeight) == note.m_dwKey)
            note.m_wFlags |= bTie ? QNFLAG_TIE_LAST : QNFLAG_SLUR_LAST;
    }
}
