#include "model/CopyIdMap.h"

#include "model/QNMsg.h"

CMap<DWORD, DWORD, DWORD, DWORD> mapCopyId;
CMap<DWORD, DWORD, DWORD, DWORD> mapStaffCopyId;
CArray<tagPENDINGLINK, const tagPENDINGLINK&> arrPendingLink;
int bKeepCopyId = 1;

void AddCopyIdMap(DWORD dwOldKey, DWORD dwNewKey) { mapCopyId.SetAt(dwOldKey, dwNewKey); }

int GetIdFromCopyMap(DWORD dwOldKey, tagMSGENTRY* pEntry) {
    DWORD dwNew = 0;
    if (!mapCopyId.Lookup(dwOldKey, dwNew)) return 0;
    if (pEntry) pEntry->dwKey = dwNew;
    return 1;
}

int IsNewIdInCopyMap(DWORD dwKey) {
    POSITION pos = mapCopyId.GetStartPosition();
    while (pos) {
        DWORD dwOld = 0;
        DWORD dwNew = 0;
        mapCopyId.GetNextAssoc(pos, dwOld, dwNew);
        if (dwNew == dwKey) return 1;
    }
    return 0;
}

void RemoveCopyIdMap(DWORD dwOldKey) { mapCopyId.RemoveKey(dwOldKey); }

void RemoveAllCopyIdMap() {
    // Emptying clears every bucket of the table however few entries it has; an empty map
    // (every close of a document) is left as it is.
    if (!mapCopyId.IsEmpty()) mapCopyId.RemoveAll();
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
