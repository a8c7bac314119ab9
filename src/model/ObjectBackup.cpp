// Undo backups of single measures, staves and lines. Each keeps a shadow copy of itself
// registered in the undo step; the restore puts the shadow in the object's place
// wherever the tree, the lines and the selection point at it, and the object becomes
// the shadow of the redo step. A measure backup widens to its staff when a tie or slur
// leaves the measure, and to its whole column when the column shows cross-staff notes.
#include <algorithm>
#include <functional>
#include <memory>
#include <new>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "model/CopyIdMap.h"
#include "model/ErrorHandling.h"
#include "model/OwnedCopy.h"
#include "model/PointerListBlock.h"
#include "model/QNBlock.h"
#include "model/QNCtrlPoint.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNPage.h"
#include "model/QNStaff.h"
#include "model/QNSystem.h"
#include "model/SelRect.h"
#include "model/Switches.h"

namespace {

constexpr WORD kLinkBits = QNFLAG_TIE_FIRST | QNFLAG_TIE_LAST | QNFLAG_SLUR_FIRST | QNFLAG_SLUR_LAST;

CQNDoc* DocOf(const CQNObject& o) { return o.m_pSystem && CQNSystem::IsLive(o.m_pSystem) ? o.m_pSystem->m_pDoc : nullptr; }

bool UndoOn(const CQNDoc* pDoc) { return pDoc && pDoc->m_bUndoEnabled && !g_bMidiFileRead; }

// Replaces the object's shadow by a copy of it under fresh keys of the same system.
template <class T>
int MakeShadow(T& obj, short nType, bool bEmptyCopyMap) {
    delete obj.m_pShadow;
    obj.m_pShadow = nullptr;
    T* pCopy = new (std::nothrow) T;
    if (!pCopy) {
        ShowErrorMessage(1);
        return 0;
    }
    pCopy->Initialize(obj.m_pSystem, nType);
    pCopy->m_byParentType = obj.m_byParentType;
    pCopy->m_pParent = obj.m_pParent;
    if (bEmptyCopyMap) RemoveAllCopyIdMap();
    // A measure's copy settles its own links, as a staff's copy does: a reference met
    // before the link it names, and a link's end met before the link, name the copies.
    constexpr bool bMeasure = std::is_same_v<T, CQNMeas>;
    if constexpr (bMeasure) {
        RemoveAllPendingLinks();
        mapStaffCopyId.RemoveAll();
    }
    bKeepCopyId = 0;
    int ok = 0;
    const unsigned nRefusals = CQNSystem::KeyRefusalCount();
    {
        // The copy's lists take their blocks from the pools (PointerListBlock.h).
        const ptrlist::PooledBlocks pooled;
        const CQNSystem::CopyScope keys(obj.m_pSystem);
        ok = pCopy->CreateFrom(&obj);
    }
    bKeepCopyId = 1;
    const bool bKeysShort = CQNSystem::KeyRefusalCount() != nRefusals;
    if constexpr (bMeasure) {
        if (ok) {
            ResolvePendingLinks();
            RepointCopiedLinks(pCopy->m_pSystem);
        }
        RemoveAllPendingLinks();
        mapStaffCopyId.RemoveAll();
    }
    // A copy leaves the ending's x offset behind; the shadow an undo puts back keeps it.
    if constexpr (bMeasure) {
        pCopy->m_nEndingOffset = obj.m_nEndingOffset;
    } else if (ok) {
        for (int i = 0; i < obj.m_arrMeas.GetSize() && i < pCopy->m_arrMeas.GetSize(); ++i)
            pCopy->m_arrMeas.GetAt(i)->m_nEndingOffset = obj.m_arrMeas.GetAt(i)->m_nEndingOffset;
    }
    pCopy->m_pShadow = nullptr;
    if (!ok || bKeysShort) {
        // A partial copy put back by an undo would lose what it lacks: no shadow, and
        // the undo leaves the object as it is. Short of keys, the command is refused
        // before it changes anything, and the step before it stays.
        delete pCopy;
        if (bKeysShort)
            if (CQNDoc* pDoc = DocOf(obj)) pDoc->RefuseForWantOfKeys();
        return 0;
    }
    obj.m_pShadow = pCopy;
    if (CQNDoc* pDoc = DocOf(obj)) pDoc->FreeRetiredStep();
    return ok;
}

// A symbol ties out when it carries a link bit and one of its ties or slurs joins two
// notes of different measures. An end that names no symbol (a damaged score can leave
// one) stands at the symbol that lists the link: the other end may still lie elsewhere.
bool TiesOut(CQNMsg* pMsg) {
    if (!(pMsg->m_wFlags & kLinkBits)) return false;
    CQNSystem* pSystem = pMsg->m_pSystem;
    if (!pSystem || !CQNSystem::IsLive(pSystem)) return false;
    return FindMsg(pMsg, [pSystem, pMsg](CQNMsg* pChild) {
               if (pChild->m_byKind != QNMSG_TIE && pChild->m_byKind != QNMSG_SLUR) return false;
               const CQNMsg* a = pSystem->GetMsgFromMap(static_cast<DWORD>(pChild->m_lValue));
               const CQNMsg* b = pSystem->GetMsgFromMap(static_cast<DWORD>(pChild->m_lNoteHeight));
               return (a ? a : pMsg)->m_pParent != (b ? b : pMsg)->m_pParent;
           }) != nullptr;
}

// Whether the symbol hangs, at any depth, from the measure.
bool Under(const CQNMsg& msg, const CQNMeas& meas) {
    const CQNObject* p = msg.m_pParent;
    for (int depth = 0; p && p->m_byObjectType == QNOBJ_MSG && depth < kMaxChildDepth; ++depth) p = p->m_pParent;
    return p == &meas;
}

// Whether a tie or slur that a symbol of the measure holds or lists, at any depth, has
// an end outside the measure or one that names no symbol. TiesOut asks the notes in
// time order by their link bits, which agree with the curves in a score the engine
// wrote; a damaged one that was read can hold a curve under a symbol that is no note,
// or one whose end names nothing while a note of another measure lists it. A copy of
// the measure alone would leave that note naming a curve no undo gives back.
bool CurvesLeave(CQNMeas& meas) {
    CQNSystem* pSystem = meas.m_pSystem;
    if (!pSystem || !CQNSystem::IsLive(pSystem)) return false;
    bool bLeaves = false;
    const std::function<MsgWalk(CQNObject&)> walk = [&](CQNObject& owner) {
        ForEachMsgAt(&owner, [&](CQNMsg* pChild, short i) {
            if (pChild->m_byKind == QNMSG_TIE || pChild->m_byKind == QNMSG_SLUR)
                for (const LONG end : {pChild->m_lValue, pChild->m_lNoteHeight}) {
                    const CQNMsg* pEnd = end > 0 ? pSystem->GetMsgFromMap(static_cast<DWORD>(end)) : nullptr;
                    bLeaves = bLeaves || !pEnd || !Under(*pEnd, meas);
                }
            if (!bLeaves && owner.m_arrMsgEntry.GetAt(i)->byOwned) walk(*pChild);
            return bLeaves ? MsgWalk::Stop : MsgWalk::Next;
        });
        return MsgWalk::Next;
    };
    walk(meas);
    return bLeaves;
}

// The first symbol of the measure, in time order, for which the test holds.
template <class F>
CQNMsg* FirstInTimeOrder(CQNMeas* pMeas, F test) {
    pMeas->ResetGetNextMsg(0, 0, 0);
    short nCursor = 0;
    while (CQNMsg* pMsg = pMeas->GetNextMsg(nCursor))
        if (test(pMsg)) return pMsg;
    return nullptr;
}

// Whether a note or rest under the symbol (a beam's or chord's members too) carries the
// flag.
bool FlaggedUnder(CQNMsg* pMsg, WORD wFlag, int nDepth) {
    constexpr int kMaxNesting = 16;
    if (!pMsg || nDepth > kMaxNesting) return false;
    if (pMsg->m_byKind == QNMSG_BEAM || pMsg->m_byKind == QNMSG_CHORD)
        return FindMsg(pMsg, [wFlag, nDepth](CQNMsg* p) { return FlaggedUnder(p, wFlag, nDepth + 1); }) != nullptr;
    return (pMsg->m_byKind == QNMSG_NOTE || pMsg->m_byKind == QNMSG_REST) && (pMsg->m_wFlags & wFlag);
}

// Whether the measure shows notes on the staff above (QNFLAG_ON_STAFF_ABOVE) or below
// (QNFLAG_ON_STAFF_BELOW). A cross-staff display only flags its notes, and they are
// listed when the measure is next settled (as a read lists them): a change to the
// staff they are shown on places them anew all the same, listed or not.
bool ShowsAcross(CQNMeas& meas, WORD wFlag) {
    if ((wFlag == QNFLAG_ON_STAFF_ABOVE ? meas.UpMsgArray : meas.DownMsgArray).GetSize() > 0) return true;
    return FindMsg(&meas, [wFlag](CQNMsg* p) { return FlaggedUnder(p, wFlag, 0); }) != nullptr;
}

template <class T>
int IndexIn(const CTypedPtrArray<CPtrArray, T*>& arr, const T* p) {
    for (int i = 0; i < arr.GetSize(); ++i)
        if (arr.GetAt(i) == p) return i;
    return -1;
}

// Every slot of a line that names the staff names its replacement. The chord
// positions are found by the staff they name: their order need not be the staves'
// (a staff added to a line appends its record).
void RepointLine(CQNBlock* pBlock, const CQNStaff* pOld, CQNStaff* pNew) {
    if (!pBlock) return;
    for (int k = 0; k < pBlock->m_arrStaff.GetSize(); ++k)
        if (pBlock->m_arrStaff.GetAt(k) == pOld) pBlock->m_arrStaff.SetAt(k, pNew);
    for (int k = 0; k < pBlock->m_arrChordPos.GetSize(); ++k) {
        tagCHORDPOS* pPos = pBlock->m_arrChordPos.GetAt(k);
        if (pPos && pPos->pStaff == pOld) pPos->pStaff = pNew;
    }
}

// ---- names from ossia staves and own lists ---------------------------------------------------
// An ossia passage keeps the ties and slurs that reach out of it, naming notes of the
// staff it was copied from by key; a note copied into a staff's own list keeps naming
// the ties, slurs and tuplets of its measure. A measure's or staff's shadow holds its
// symbols under new keys, so its record notes which of them the ossia staves and the
// own lists name, and the restore gives those names the new keys.

constexpr int kMaxDepth = 32;

// The keys of the symbols an object holds, at any depth.
void AddHeldKeys(CQNSystem& system, const CQNObject& o, std::unordered_set<DWORD>& keys, int nDepth) {
    if (nDepth > kMaxDepth) return;
    for (int i = 0; i < o.m_arrMsgEntry.GetSize(); ++i) {
        const tagMSGENTRY* e = o.m_arrMsgEntry.GetAt(i);
        if (!e || !e->byOwned) continue;
        keys.insert(e->dwKey);
        if (const CQNMsg* p = system.GetMsgFromMap(e->dwKey)) AddHeldKeys(system, *p, keys, nDepth + 1);
    }
}

// Every key by which a symbol under the object names another (an entry it lists
// without owning it, a link's two notes) goes through rename, which gives the key to
// keep.
void RenameNamesUnder(CQNSystem& system, CQNObject& o, const std::function<DWORD(DWORD)>& rename, int nDepth) {
    if (nDepth > kMaxDepth) return;
    if (o.m_byObjectType == QNOBJ_MSG) {
        auto& msg = static_cast<CQNMsg&>(o);
        if (IsLinkKind(msg.m_byKind)) {
            msg.m_lValue = static_cast<LONG>(rename(static_cast<DWORD>(msg.m_lValue)));
            msg.m_lNoteHeight = static_cast<LONG>(rename(static_cast<DWORD>(msg.m_lNoteHeight)));
        }
    }
    for (int i = 0; i < o.m_arrMsgEntry.GetSize(); ++i) {
        tagMSGENTRY* e = o.m_arrMsgEntry.GetAt(i);
        if (!e) continue;
        if (!e->byOwned)
            e->dwKey = rename(e->dwKey);
        else if (CQNMsg* p = system.GetMsgFromMap(e->dwKey))
            RenameNamesUnder(system, *p, rename, nDepth + 1);
    }
}

// The same over every ossia staff and its measures, but the object given.
void RenameOssiaNamesBut(CQNSystem& system, const CQNObject* pExcept, const std::function<DWORD(DWORD)>& rename) {
    for (int s = 0; s < system.m_arrOssiaStaff.GetSize(); ++s) {
        CQNStaff* pStaff = system.m_arrOssiaStaff.GetAt(s);
        if (!pStaff || pStaff == pExcept) continue;
        RenameNamesUnder(system, *pStaff, rename, 0);
        for (int m = 0; m < pStaff->m_arrMeas.GetSize(); ++m) {
            CQNMeas* pMeas = pStaff->m_arrMeas.GetAt(m);
            if (pMeas && pMeas != pExcept) RenameNamesUnder(system, *pMeas, rename, 0);
        }
    }
}

// The keys of a copy's symbols, paired with the keys of the symbols they copy (a copy
// lists its children in the order of the original's), for the keys wanted.
void PairCopies(CQNSystem& system, const CQNObject& from, const CQNObject& to,
                const std::unordered_set<DWORD>& wanted, std::vector<std::pair<DWORD, DWORD>>& pairs, int nDepth) {
    if (nDepth > kMaxDepth) return;
    const int n = std::min(from.m_arrMsgEntry.GetSize(), to.m_arrMsgEntry.GetSize());
    for (int i = 0; i < n; ++i) {
        const tagMSGENTRY* a = from.m_arrMsgEntry.GetAt(i);
        const tagMSGENTRY* b = to.m_arrMsgEntry.GetAt(i);
        if (!a || !b || !a->byOwned || !b->byOwned) continue;
        if (wanted.count(a->dwKey)) pairs.emplace_back(a->dwKey, b->dwKey);
        const CQNMsg* pa = system.GetMsgFromMap(a->dwKey);
        const CQNMsg* pb = system.GetMsgFromMap(b->dwKey);
        if (pa && pb) PairCopies(system, *pa, *pb, wanted, pairs, nDepth + 1);
    }
}

UndoRecord* RecordOf(CQNDoc& doc, short nType, const void* pObject) {
    for (int i = doc.m_arrBackup.GetSize() - 1; i >= 0; --i) {
        UndoRecord* pRecord = doc.m_arrBackup.GetAt(i);
        if (pRecord && pRecord->nType == nType && pRecord->pObject == pObject) return pRecord;
    }
    return nullptr;
}

// The held symbols that a link of another staff names, and the held links whose ends
// lie outside (their ends list them): a score read may join notes of two staves. The
// end of a link lists it without owning it.
void AddNamedAcross(CQNSystem& system, const CQNObject& o, const std::unordered_set<DWORD>& held,
                    std::unordered_set<DWORD>& named, int nDepth) {
    if (nDepth > kMaxDepth) return;
    for (int i = 0; i < o.m_arrMsgEntry.GetSize(); ++i) {
        const tagMSGENTRY* e = o.m_arrMsgEntry.GetAt(i);
        if (!e) continue;
        if (!e->byOwned) {
            if (o.m_byObjectType == QNOBJ_MSG && !held.count(e->dwKey)) named.insert(static_cast<const CQNMsg&>(o).m_dwKey);
            continue;
        }
        const CQNMsg* p = system.GetMsgFromMap(e->dwKey);
        if (!p) continue;
        if (IsLinkKind(p->m_byKind))
            for (const LONG end : {p->m_lValue, p->m_lNoteHeight})
                if (end > 0 && !held.count(static_cast<DWORD>(end)) && system.GetMsgFromMap(static_cast<DWORD>(end)))
                    named.insert(p->m_dwKey);
        AddNamedAcross(system, *p, held, named, nDepth + 1);
    }
}

// Once a measure (type 2) or staff (3) has its shadow: the keys that the ossia staves,
// the staves' own lists or the links of other staves name among its symbols, each with
// its copy's key, go into its record. A staff's measures whose shadows were taken
// earlier in the step (bEarlier) bring their own pairs.
void NoteNamesFromOutside(CQNObject& obj, const CQNObject& shadow, short nType, const std::vector<bool>& bEarlier = {}) {
    CQNSystem* pSystem = obj.m_pSystem;
    CQNDoc* pDoc = pSystem ? pSystem->m_pDoc : nullptr;
    if (!pDoc) return;
    std::unordered_set<DWORD> held;
    AddHeldKeys(*pSystem, obj, held, 0);
    const auto* pStaff = nType == 3 ? static_cast<const CQNStaff*>(&obj) : nullptr;
    for (int m = 0; pStaff && m < pStaff->m_arrMeas.GetSize(); ++m)
        if (const CQNMeas* pMeas = pStaff->m_arrMeas.GetAt(m)) AddHeldKeys(*pSystem, *pMeas, held, 0);
    std::unordered_set<DWORD> named;
    const auto noteHeld = [&](DWORD k) {
        if (held.count(k)) named.insert(k);
        return k;
    };
    if (pSystem->m_arrOssiaStaff.GetSize() > 0) RenameOssiaNamesBut(*pSystem, &obj, noteHeld);
    // The own lists of the staves, a backed-up staff's own too: a copy a host keeps there
    // of a measure's symbols goes on naming the measure's ties, slurs and tuplets, which
    // list no copy back, and a staff's copy leaves those names of its list as they were.
    for (int s = 0; s < pSystem->m_arrStaff.GetSize(); ++s)
        if (CQNStaff* pLister = pSystem->m_arrStaff.GetAt(s)) RenameNamesUnder(*pSystem, *pLister, noteHeld, 0);
    if (obj.m_byObjectType == QNOBJ_OSSIA) RenameNamesUnder(*pSystem, obj, noteHeld, 0);
    AddNamedAcross(*pSystem, obj, held, named, 0);
    for (int m = 0; pStaff && m < pStaff->m_arrMeas.GetSize(); ++m)
        if (const CQNMeas* pMeas = pStaff->m_arrMeas.GetAt(m)) AddNamedAcross(*pSystem, *pMeas, held, named, 0);
    if (named.empty()) return;
    UndoRecord* pRecord = RecordOf(*pDoc, nType, &obj);
    if (!pRecord) return;
    PairCopies(*pSystem, obj, shadow, named, pRecord->named, 0);
    if (!pStaff) return;
    const auto& to = static_cast<const CQNStaff&>(shadow);
    for (int m = 0; m < pStaff->m_arrMeas.GetSize() && m < to.m_arrMeas.GetSize(); ++m) {
        if (m < static_cast<int>(bEarlier.size()) && bEarlier[static_cast<size_t>(m)]) continue;
        const CQNMeas* a = pStaff->m_arrMeas.GetAt(m);
        const CQNMeas* b = to.m_arrMeas.GetAt(m);
        if (a && b) PairCopies(*pSystem, *a, *b, named, pRecord->named, 0);
    }
}

// Registers an object with the pending undo step: 1 registered (its copy is to be made),
// 0 when a record of the step already covers it, -1 when the record could not be made
// (out of memory): the object then has no way back.
int Register(CQNSystem* pSystem, short nType, void* pObject) {
    CQNDoc* pDoc = pSystem->m_pDoc;
    if (!pDoc) return 0;
    pDoc->m_bBackupTaken = 1;
    return pDoc->RegisterBackup(nType, pObject);
}

// A registered measure's shadow, with the names the ossia staves give its symbols: 1,
// or 0 when the copy could not be made.
int MeasShadow(CQNMeas& meas) {
    if (!MakeShadow(meas, QNOBJ_MEAS, true)) return 0;
    NoteNamesFromOutside(meas, *meas.m_pShadow, 2);
    return 1;
}

}  // namespace

// ---- measures ------------------------------------------------------------------------------------

int CQNMeas::ObjectBackup() {
    if (!UndoOn(DocOf(*this))) return 1;
    if (m_pParent && m_pParent->m_byObjectType == QNOBJ_OSSIA) {
        auto* pStaff = static_cast<CQNStaff*>(m_pParent);
        if (FirstInTimeOrder(this, [](CQNMsg* p) { return p->m_byKind == QNMSG_NOTE && (p->m_wFlags & kLinkBits); })) {
            RemoveAllCopyIdMap();
            return pStaff->ObjectBackup();
        }
        const int nRecord = Register(m_pSystem, 2, this);
        if (nRecord <= 0) return nRecord == 0 ? 1 : 0;
        return MeasShadow(*this);
    }
    CQNStaff* pStaff = GetParentStaff();
    const short nIndex = pStaff ? pStaff->GetMeasIndex(this) : -1;
    if (nIndex < 0) return 0;

    bool bCross = false;
    for (short s = 0; s < m_pSystem->GetStaffNum() && !bCross; ++s) {
        CQNMeas* pMeas = m_pSystem->GetStaff(s)->GetMeas(nIndex);
        if (!pMeas) break;
        bCross = ShowsAcross(*pMeas, QNFLAG_ON_STAFF_ABOVE) || ShowsAcross(*pMeas, QNFLAG_ON_STAFF_BELOW);
    }
    if (bCross) {
        int result = 1;
        for (short s = 0; s < m_pSystem->GetStaffNum(); ++s) {
            CQNStaff* pColumnStaff = m_pSystem->GetStaff(s);
            CQNMeas* pMeas = pColumnStaff->GetMeas(nIndex);
            if (!pMeas) break;
            if (FirstInTimeOrder(pMeas, [](CQNMsg* p) { return p->m_byKind == QNMSG_NOTE && TiesOut(p); }) ||
                CurvesLeave(*pMeas)) {
                RemoveAllCopyIdMap();
                if (!pColumnStaff->ObjectBackup()) result = 0;
                continue;
            }
            const int nRecord = Register(m_pSystem, 2, pMeas);
            if (nRecord < 0 || (nRecord > 0 && !MeasShadow(*pMeas))) result = 0;
        }
        return result;
    }
    if (FirstInTimeOrder(this, TiesOut) || CurvesLeave(*this)) {
        RemoveAllCopyIdMap();
        return pStaff->ObjectBackup() ? 1 : 0;
    }
    const int nRecord = Register(m_pSystem, 2, this);
    if (nRecord > 0) return MeasShadow(*this);
    return nRecord == 0 ? 1 : 0;
}

void CQNMeas::ObjectFeedback() {
    if (g_bMidiFileRead || !m_pShadow) return;
    auto* pStaff = m_pParent && (m_pParent->m_byObjectType == QNOBJ_STAFF || m_pParent->m_byObjectType == QNOBJ_OSSIA)
                       ? static_cast<CQNStaff*>(m_pParent)
                       : nullptr;
    const short nIndex = pStaff ? pStaff->GetMeasIndex(this) : -1;
    if (nIndex < 0) return;
    CQNMeas* pShadow = m_pShadow;
    pStaff->m_arrMeas.SetAt(nIndex, pShadow);
    if (CQNDoc* pDoc = DocOf(*this)) {
        for (int i = 0; i < pDoc->m_arrSelRect.GetSize(); ++i)
            if (pDoc->m_arrSelRect.GetAt(i)->m_pMeas == this) pDoc->m_arrSelRect.GetAt(i)->m_pMeas = pShadow;
        if (pDoc->m_pCurMeas == this) pDoc->m_pCurMeas = pShadow;
        if (pDoc->m_CursorInfo.pMeas == this) pDoc->m_CursorInfo.pMeas = pShadow;
    }
    pShadow->ResetGetNextMsg(0, 0, 0);
    pShadow->m_pShadow = this;
    m_pShadow = nullptr;
    m_pSystem->Backup(2, pShadow);
}

// ---- staves ----------------------------------------------------------------------------------------

int CQNStaff::ObjectBackup() {
    CQNDoc* pDoc = DocOf(*this);
    if (!UndoOn(pDoc)) return 1;
    // Measures of this staff backed up earlier in the step may have changed since: the
    // staff record replaces their records, so their shadows (the state before the step)
    // go into the staff's shadow instead of copies of what they hold now.
    std::vector<std::pair<int, CQNMeas*>> earlier;
    std::vector<std::pair<DWORD, DWORD>> earlierNames;
    for (int i = 0; i < pDoc->m_arrBackup.GetSize(); ++i) {
        const UndoRecord* pRecord = pDoc->m_arrBackup.GetAt(i);
        if (pRecord->nType != 2) continue;
        auto* pMeas = static_cast<CQNMeas*>(pRecord->pObject);
        const int nIndex = IndexIn(m_arrMeas, pMeas);
        if (nIndex < 0 || !pMeas->m_pShadow) continue;
        earlier.emplace_back(nIndex, pMeas->m_pShadow);
        earlierNames.insert(earlierNames.end(), pRecord->named.begin(), pRecord->named.end());
        pMeas->m_pShadow = nullptr;
    }
    auto dropEarlier = [&earlier]() {
        for (auto& entry : earlier) delete entry.second;
    };
    const int nRecord = Register(m_pSystem, 3, this);
    if (nRecord <= 0) {
        // Not registered: a record of the step covers the staff already (or none could
        // be made); the measures' own records are gone or were never needed.
        dropEarlier();
        return nRecord == 0 ? 1 : 0;
    }
    if (!MakeShadow(*this, QNOBJ_STAFF, false)) {
        dropEarlier();
        return 0;
    }
    std::vector<bool> bEarlier(static_cast<size_t>(m_arrMeas.GetSize()), false);
    for (auto& [nIndex, pShadow] : earlier) {
        CQNMeas* pCopy = m_pShadow->GetMeas(nIndex);
        if (!pCopy) {
            delete pShadow;
            continue;
        }
        pShadow->m_pParent = pCopy->m_pParent;
        pShadow->m_byParentType = pCopy->m_byParentType;
        m_pShadow->m_arrMeas.SetAt(nIndex, pShadow);
        delete pCopy;
        bEarlier[static_cast<size_t>(nIndex)] = true;
    }
    NoteNamesFromOutside(*this, *m_pShadow, 3, bEarlier);
    if (!earlierNames.empty())
        if (UndoRecord* pRecord = RecordOf(*pDoc, 3, this))
            pRecord->named.insert(pRecord->named.end(), earlierNames.begin(), earlierNames.end());
    // The neighbours' notes shown on this staff take their places from it: a change to
    // its measures (a clef) moves them.
    for (int i = 0; i < m_arrMeas.GetSize(); ++i) {
        const CQNMeas* pMeas = m_arrMeas.GetAt(i);
        CQNMeas* pUp = pMeas->GetUpMeas();
        if (pUp && ShowsAcross(*pUp, QNFLAG_ON_STAFF_BELOW)) {
            if (!pUp->ObjectBackup()) return 0;
            continue;
        }
        CQNMeas* pDown = pMeas->GetDownMeas();
        if (pDown && ShowsAcross(*pDown, QNFLAG_ON_STAFF_ABOVE) && !pDown->ObjectBackup()) return 0;
    }
    return 1;
}

void CQNStaff::ObjectFeedback() {
    if (g_bMidiFileRead || !m_pShadow || !m_pSystem) return;
    bool bOssia = false;
    int nIndex = IndexIn(m_pSystem->m_arrStaff, this);
    if (nIndex < 0) {
        nIndex = IndexIn(m_pSystem->m_arrOssiaStaff, this);
        bOssia = true;
    }
    if (nIndex < 0) return;
    CQNStaff* pShadow = m_pShadow;
    (bOssia ? m_pSystem->m_arrOssiaStaff : m_pSystem->m_arrStaff).SetAt(nIndex, pShadow);
    pShadow->m_pShadow = this;
    m_pShadow = nullptr;
    m_pSystem->Backup(3, pShadow);

    CQNDoc* pDoc = DocOf(*this);
    if (!pDoc) return;
    for (int p = 0; p < pDoc->m_arrPage.GetSize(); ++p) {
        CQNPage* pPage = pDoc->m_arrPage.GetAt(p);
        auto& lines = bOssia ? pPage->m_arrOssiaBlock : pPage->m_arrBlock;
        auto& shadowLines = bOssia ? pPage->m_arrOssiaBlockShadow : pPage->m_arrBlockShadow;
        for (auto* pList : {&lines, &shadowLines}) {
            for (int b = 0; b < pList->GetSize(); ++b) {
                CQNBlock* pBlock = pList->GetAt(b);
                if (!pBlock || (pBlock->m_byBlockKind == QNBLOCK_OSSIA) != bOssia) continue;
                RepointLine(pBlock, this, pShadow);
                // A line's own shadow shows the staves too; it may come back later.
                RepointLine(pBlock->m_pShadow, this, pShadow);
            }
        }
    }
    for (int i = 0; i < pDoc->m_arrSelRect.GetSize();) {
        tagSelRect* e = pDoc->m_arrSelRect.GetAt(i);
        if (e->m_pStaff == this) e->m_pStaff = pShadow;
        if (e->m_pMeas && e->m_pMeas->m_pParent == this) {
            const short m = GetMeasIndex(e->m_pMeas);
            CQNMeas* pMeas = m >= 0 ? pShadow->GetMeas(m) : nullptr;
            if (!pMeas) {
                delete e;
                pDoc->m_arrSelRect.RemoveAt(i);
                continue;
            }
            e->m_pMeas = pMeas;
        }
        ++i;
    }
    pDoc->m_bHasSelection = pDoc->m_arrSelRect.GetSize() > 0;
    if (pDoc->m_pCurStaff == this) pDoc->m_pCurStaff = pShadow;
    if (pDoc->m_pCurMeas && pDoc->m_pCurMeas->m_pParent == this)
        pDoc->m_pCurMeas = pShadow->GetMeas(GetMeasIndex(pDoc->m_pCurMeas));
    if (pDoc->m_CursorInfo.pStaff == this) pDoc->m_CursorInfo.pStaff = pShadow;
    if (pDoc->m_CursorInfo.pMeas && pDoc->m_CursorInfo.pMeas->m_pParent == this)
        pDoc->m_CursorInfo.pMeas = pShadow->GetMeas(GetMeasIndex(pDoc->m_CursorInfo.pMeas));
}

void RenameOutsideNames(CQNSystem& system, const std::vector<std::pair<DWORD, DWORD>>& names) {
    if (names.empty()) return;
    const std::unordered_map<DWORD, DWORD> to(names.begin(), names.end());
    const auto rename = [&to](DWORD k) {
        const auto it = to.find(k);
        return it == to.end() ? k : it->second;
    };
    RenameOssiaNamesBut(system, nullptr, rename);
    // The links of the other staves; what was restored names none of the old keys.
    for (int s = 0; s < system.m_arrStaff.GetSize(); ++s) {
        CQNStaff* pStaff = system.m_arrStaff.GetAt(s);
        if (!pStaff) continue;
        RenameNamesUnder(system, *pStaff, rename, 0);
        for (int m = 0; m < pStaff->m_arrMeas.GetSize(); ++m)
            if (CQNMeas* pMeas = pStaff->m_arrMeas.GetAt(m)) RenameNamesUnder(system, *pMeas, rename, 0);
    }
}

// ---- lines -----------------------------------------------------------------------------------------

int CQNBlock::ObjectBackup() {
    if (g_bMidiFileRead) return 1;
    if (!IsEnoughMemory(GetBlockMemSize())) return 0;
    // The copy is made aside: a line short of memory keeps the shadow it had.
    std::unique_ptr<CQNBlock> pCopy(new (std::nothrow) CQNBlock);
    if (!pCopy) {
        ShowErrorMessage(1);
        return 0;
    }
    pCopy->m_byBlockKind = m_byBlockKind;
    pCopy->m_nFirstMeas = m_nFirstMeas;
    pCopy->m_arrMeasX.Copy(m_arrMeasX);
    pCopy->m_nIndent = m_nIndent;
    pCopy->m_nMeasCount = m_nMeasCount;
    // The measures-per-line setting is saved with the line: a restore without it
    // would lose it.
    pCopy->m_nPlanMeasCount = m_nPlanMeasCount;
    pCopy->m_pPage = m_pPage;
    pCopy->m_pSystem = m_pSystem;
    pCopy->m_rcBlock = m_rcBlock;
    pCopy->m_arrStaff.Append(m_arrStaff);
    pCopy->m_arrStaffY.Copy(m_arrStaffY);
    if (!CopyOwnedElements(pCopy->m_arrChordPos, m_arrChordPos) ||
        !CopyOwnedElements(pCopy->m_arrStaffNamePt, m_arrStaffNamePt))
        return 0;
    if (pCopy->m_arrStaffNamePt.GetSize() > 0) pCopy->MakeStaffNameRect();
    pCopy->m_pShadow = nullptr;
    if (m_pSystem && CQNSystem::IsLive(m_pSystem)) {
        // A line the step holds through its page's record (or the whole document) takes
        // no shadow of its own: no record would free it with the step, and it would
        // outlive the page it names.
        const int nRecord = Register(m_pSystem, 6, this);
        if (nRecord < 0) return 0;
        CQNDoc* pDoc = m_pSystem->m_pDoc;
        bool bOwnRecord = nRecord > 0;
        for (int i = 0; pDoc && !bOwnRecord && i < pDoc->m_arrBackup.GetSize(); ++i)
            bOwnRecord = pDoc->m_arrBackup.GetAt(i)->nType == 6 && pDoc->m_arrBackup.GetAt(i)->pObject == this;
        if (!bOwnRecord) return 1;
    }
    delete m_pShadow;
    m_pShadow = pCopy.release();
    if (CQNDoc* pDoc = GetDoc()) pDoc->m_bModified = 1;
    return 1;
}

void CQNBlock::ObjectFeedback() {
    if (g_bMidiFileRead || !m_pShadow || !m_pPage) return;
    auto* pList = &m_pPage->m_arrBlock;
    int nIndex = IndexIn(*pList, this);
    if (nIndex < 0) {
        pList = &m_pPage->m_arrOssiaBlock;
        nIndex = IndexIn(*pList, this);
    }
    if (nIndex < 0) return;
    CQNBlock* pShadow = m_pShadow;
    pList->SetAt(nIndex, pShadow);
    pShadow->m_pShadow = this;
    // Its measures are laid out by the undo once every record of the step is back.
    m_pShadow = nullptr;
    if (m_pSystem && CQNSystem::IsLive(m_pSystem)) m_pSystem->Backup(6, pShadow);
    if (CQNDoc* pDoc = GetDoc()) {
        for (int i = 0; i < pDoc->m_arrSelRect.GetSize(); ++i)
            if (pDoc->m_arrSelRect.GetAt(i)->m_pBlock == this) pDoc->m_arrSelRect.GetAt(i)->m_pBlock = pShadow;
        if (pDoc->m_pCurBlock == this) pDoc->m_pCurBlock = pShadow;
        if (pDoc->m_CursorInfo.pBlock == this) pDoc->m_CursorInfo.pBlock = pShadow;
    }
}

// ---- the selection -----------------------------------------------------------------------------

bool SelectionCovers(const tagSelRect& sel, const tagSHOWNMEAS& s) {
    switch (sel.m_nKind) {
        case SELRECT_AREA: {
            RECT rc = s.pMeas->GetRealMeasRect(1);
            OffsetRect(&rc, s.pBlock->m_rcBlock.left, s.pBlock->m_rcBlock.top);
            RECT both;
            return IntersectRect(&both, &rc, &sel.m_rect) != 0;
        }
        case SELRECT_MEAS: return s.pMeas == sel.m_pMeas;
        case SELRECT_BLOCK_STAFF: return s.pBlock == sel.m_pBlock && s.pStaff == sel.m_pStaff;
        case SELRECT_STAFF: return s.pStaff == sel.m_pStaff;
        default: return false;
    }
}

int CQNDoc::SelMeasBackup(int bFlag) {
    if (bFlag) SetRectEmpty(&m_rcInvalid);
    if (!IsEnoughMemory(1000000)) return 0;
    bool bMade = true;
    for (int e = 0; e < m_arrSelRect.GetSize(); ++e) {
        const tagSelRect sel = *m_arrSelRect.GetAt(e);
        for (int p = 0; p < m_arrPage.GetSize(); ++p) {
            const CQNPage* pPage = m_arrPage.GetAt(p);
            if (sel.m_pPage && sel.m_pPage != pPage) continue;
            ForEachShownMeas(*pPage, [&](const tagSHOWNMEAS& s) {
                if (!SelectionCovers(sel, s)) return false;
                // A copy that cannot be made fails the backup: the caller must not
                // change what undo could not put back.
                const int ok = sel.m_nKind == SELRECT_STAFF ? s.pStaff->ObjectBackup() : s.pMeas->ObjectBackup();
                if (!ok) {
                    bMade = false;
                    return true;
                }
                SetInvalidRect(s.pBlock, s.pMeas);
                return false;
            });
            if (!bMade) return 0;
        }
    }
    // The measures of the selected symbols too: the commands change those, and a
    // measure's drawn rectangle need not meet the selection where its symbols do (a
    // line laid out anew can give a measure no width). The key list a caller may have
    // filled stays as it was.
    CDWordArray keys;
    keys.Copy(m_arrSelKey);
    const int n = GetSelMsgCount();
    CQNSystem* pScore = MainSystem();
    for (int i = 0; pScore && i < n && i < m_arrSelKey.GetSize() && bMade; ++i) {
        CQNObject* pOwner = pScore->GetMsgFromMap(m_arrSelKey.GetAt(i));
        for (int depth = 0; pOwner && pOwner->m_byObjectType == QNOBJ_MSG && depth < 16; ++depth)
            pOwner = pOwner->m_pParent;
        if (pOwner && pOwner->m_byObjectType == QNOBJ_MEAS)
            bMade = static_cast<CQNMeas*>(pOwner)->ObjectBackup() != 0;
    }
    m_arrSelKey.Copy(keys);
    return bMade ? 1 : 0;
}

void CQNDoc::SelMeasTuplet(BYTE byVoice) {
    for (int e = 0; e < m_arrSelRect.GetSize(); ++e) {
        const tagSelRect sel = *m_arrSelRect.GetAt(e);
        for (int p = 0; p < m_arrPage.GetSize(); ++p) {
            const CQNPage* pPage = m_arrPage.GetAt(p);
            // Every page is walked; an area matches only on its own page.
            if (sel.m_nKind == SELRECT_AREA && sel.m_pPage != pPage) continue;
            ForEachShownMeas(*pPage, [&](const tagSHOWNMEAS& s) {
                if (!SelectionCovers(sel, s)) return false;
                // Counted in int: a byte counter would wrap after voice 255 and never end.
                const int first = byVoice ? byVoice : 1;
                const int last = byVoice ? byVoice : 8;
                for (int v = first; v <= last; ++v) s.pMeas->MakeTupletMsg(static_cast<BYTE>(v), 0, 1);
                return false;
            });
        }
    }
}

RECT& CQNDoc::SetInvalidRect(CQNBlock* pBlock, CQNMeas* pMeas) {
    if (!pBlock || !pMeas) return m_rcInvalid;
    RECT rc = pMeas->GetRealMeasRect(0);
    OffsetRect(&rc, pBlock->m_rcBlock.left, pBlock->m_rcBlock.top);
    if (pBlock->m_pPage) OffsetRect(&rc, pBlock->m_pPage->m_rcPage.left, pBlock->m_pPage->m_rcPage.top);
    rc.top -= 4;
    rc.bottom += 4;
    rc.left -= 2 * m_nLineSpace;
    rc.right += 2 * m_nLineSpace;
    m_bInvalid = 1;
    UnionRect(&m_rcInvalid, &m_rcInvalid, &rc);
    return m_rcInvalid;
}

// ---- memory estimates ------------------------------------------------------------------------------

int CQNMsg::GetMsgMemSize() {
    int n = 144;
    ForEachMsg(this, [&n](CQNMsg* pChild) { n += 12 + pChild->GetMsgMemSize(); });
    return n;
}

int CQNMeas::GetMeasMemSize() {
    int n = 304;
    ForEachMsg(this, [&n](CQNMsg* pChild) { n += 12 + pChild->GetMsgMemSize(); });
    return n;
}

int CQNStaff::GetStaffMemSize() {
    int n = 184;
    for (int i = 0; i < m_arrMeas.GetSize(); ++i) n += m_arrMeas.GetAt(i)->GetMeasMemSize() + 4;
    return n;
}

int CQNSystem::GetSystemMemSize() {
    int n = 164 + 4 * m_arrMsgMap.GetSize();
    for (int i = 0; i < m_arrStaff.GetSize(); ++i) n += m_arrStaff.GetAt(i)->GetStaffMemSize() + 4;
    for (int i = 0; i < m_arrOssiaStaff.GetSize(); ++i) n += m_arrOssiaStaff.GetAt(i)->GetStaffMemSize() + 4;
    return n;
}

int CQNSystem::GetSysMeasMemSize(LONG nMeas) {
    int n = 0;
    for (int i = 0; i < m_arrStaff.GetSize(); ++i) {
        CQNMeas* pMeas = m_arrStaff.GetAt(i)->GetMeas(nMeas);
        if (!pMeas) break;
        n += pMeas->GetMeasMemSize();
    }
    return n;
}

int CQNBlock::GetBlockMemSize() {
    return 244 + 12 * m_arrChordPos.GetSize() +
           28 * (m_arrStaffCtrl.GetSize() + m_arrBarCtrl.GetSize() + m_arrStaffNameCtrl.GetSize()) +
           12 * m_arrStaffNamePt.GetSize() + 2 * (m_arrMeasX.GetSize() + m_arrStaffY.GetSize()) +
           4 * m_arrStaff.GetSize();
}

int CQNPage::GetPageMemSize() {
    int n = 184 + 4 * (m_arrBlock.GetSize() + m_arrOssiaBlock.GetSize()) + 8 * m_arrMsg.GetSize();
    for (int i = 0; i < m_arrBlock.GetSize(); ++i) n += m_arrBlock.GetAt(i)->GetBlockMemSize();
    for (int i = 0; i < m_arrOssiaBlock.GetSize(); ++i) n += m_arrOssiaBlock.GetAt(i)->GetBlockMemSize();
    return n;
}
