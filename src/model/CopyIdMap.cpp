#include "model/CopyIdMap.h"

#include <unordered_map>

#include "model/QNMsg.h"

CMap<DWORD, DWORD, DWORD, DWORD> mapCopyId;
CMap<DWORD, DWORD, DWORD, DWORD> mapStaffCopyId;
CArray<tagPENDINGLINK, const tagPENDINGLINK&> arrPendingLink;
int bKeepCopyId = 1;

namespace {

// How many old keys of mapCopyId map to each new key, so that a new key is looked up
// rather than searched for among all the copy's links (a staff copy asks it for every
// tie end it copies). Kept by the three routines below, the map's only writers.
std::unordered_map<DWORD, int> newKeyUses;

void ForgetNewKey(DWORD dwNewKey) {
    const auto it = newKeyUses.find(dwNewKey);
    if (it != newKeyUses.end() && --it->second == 0) newKeyUses.erase(it);
}

}  // namespace

void AddCopyIdMap(DWORD dwOldKey, DWORD dwNewKey) {
    DWORD dwWas = 0;
    if (mapCopyId.Lookup(dwOldKey, dwWas)) ForgetNewKey(dwWas);
    mapCopyId.SetAt(dwOldKey, dwNewKey);
    ++newKeyUses[dwNewKey];
}

int GetIdFromCopyMap(DWORD dwOldKey, tagMSGENTRY* pEntry) {
    DWORD dwNew = 0;
    if (!mapCopyId.Lookup(dwOldKey, dwNew)) return 0;
    if (pEntry) pEntry->dwKey = dwNew;
    return 1;
}

int IsNewIdInCopyMap(DWORD dwKey) { return newKeyUses.count(dwKey) ? 1 : 0; }

void RemoveCopyIdMap(DWORD dwOldKey) {
    DWORD dwWas = 0;
    if (mapCopyId.Lookup(dwOldKey, dwWas)) ForgetNewKey(dwWas);
    mapCopyId.RemoveKey(dwOldKey);
}

void RemoveAllCopyIdMap() {
    // Emptying clears every bucket of the table however few entries it has; an empty map
    // (every close of a document) is left as it is.
    if (!mapCopyId.IsEmpty()) mapCopyId.RemoveAll();
    newKeyUses.clear();
}

void AddPendingLink(tagMSGENTRY* pEntry, CQNObject* pOwner, DWORD dwOldKey) {
    auto* pMsg = dynamic_cast<CQNMsg*>(pOwner);
    if (!pEntry || !pMsg) return;
    arrPendingLink.Add(tagPENDINGLINK{pEntry, pMsg, pMsg->m_pSystem, dwOldKey});
}

namespace {

// Whether the owner is still alive in its system and still lists the entry; the
// owner's memory is not touched before its life is known.
bool StillListed(const tagPENDINGLINK& link) {
    if (!CQNMsg::IsValidMsg(link.pOwner, link.pSystem)) return false;
    const auto& entries = link.pOwner->m_arrMsgEntry;
    for (int i = 0; i < entries.GetSize(); ++i)
        if (entries.GetAt(i) == link.pEntry) return true;
    return false;
}

}  // namespace

void ResolvePendingLinks() {
    for (int i = 0; i < arrPendingLink.GetSize(); ++i) {
        const tagPENDINGLINK& link = arrPendingLink[i];
        if (StillListed(link)) GetIdFromCopyMap(link.dwOldKey, link.pEntry);
    }
}

void RemoveAllPendingLinks() { arrPendingLink.RemoveAll(); }

void DropUnresolvedPendingLinks() {
    for (int i = 0; i < arrPendingLink.GetSize(); ++i) {
        const tagPENDINGLINK& link = arrPendingLink[i];
        DWORD dwNew = 0;
        if (!StillListed(link) || mapCopyId.Lookup(link.dwOldKey, dwNew)) continue;
        auto& entries = link.pOwner->m_arrMsgEntry;
        for (int j = 0; j < entries.GetSize(); ++j) {
            if (entries.GetAt(j) != link.pEntry) continue;
            entries.RemoveAt(j);
            delete link.pEntry;
            break;
        }
    }
    arrPendingLink.RemoveAll();
}
