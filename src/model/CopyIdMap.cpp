#include "model/CopyIdMap.h"

#include <memory>
#include <vector>

#include "model/DwordMap.h"
#include "model/QNMsg.h"

StaffCopyIds mapStaffCopyId;
CArray<tagPENDINGLINK, const tagPENDINGLINK&> arrPendingLink;
int bKeepCopyId = 1;

namespace {

// A copy-ID map with how many of its old keys map to each new key, so that a new key is
// looked up rather than searched for among all the copy's links (a staff copy asks for
// every tie end it copies). Kept by the routines below, the map's only writers.
struct CopyIds {
    DwordMap<DWORD> map;
    DwordMap<int> newKeyUses;
};

// The map in use last; the ones before it are set aside. Never destroyed: a document
// that a host keeps until the process ends still empties the map when it goes.
std::vector<std::unique_ptr<CopyIds>>& Maps() {
    static auto* maps = [] {
        auto* v = new std::vector<std::unique_ptr<CopyIds>>;
        v->push_back(std::make_unique<CopyIds>());
        return v;
    }();
    return *maps;
}
CopyIds& Current() { return *Maps().back(); }

void ForgetNewKey(DWORD dwNewKey) {
    auto& uses = Current().newKeyUses;
    int* pUses = uses.Find(dwNewKey);
    if (pUses && --*pUses == 0) uses.Erase(dwNewKey);
}

}  // namespace

int LookupCopyIdMap(DWORD dwOldKey, DWORD& dwNewKey) {
    const DWORD* pNew = Current().map.Find(dwOldKey);
    if (!pNew) return 0;
    dwNewKey = *pNew;
    return 1;
}

CopyIdMapAside::CopyIdMapAside() { Maps().push_back(std::make_unique<CopyIds>()); }
CopyIdMapAside::~CopyIdMapAside() { Maps().pop_back(); }

void AddCopyIdMap(DWORD dwOldKey, DWORD dwNewKey) {
    CopyIds& ids = Current();
    if (DWORD* pWas = ids.map.Find(dwOldKey)) {
        ForgetNewKey(*pWas);
        *pWas = dwNewKey;
    } else {
        ids.map[dwOldKey] = dwNewKey;
    }
    ++ids.newKeyUses[dwNewKey];
}

int GetIdFromCopyMap(DWORD dwOldKey, tagMSGENTRY* pEntry) {
    DWORD dwNew = 0;
    if (!LookupCopyIdMap(dwOldKey, dwNew)) return 0;
    if (pEntry) pEntry->dwKey = dwNew;
    return 1;
}

int IsNewIdInCopyMap(DWORD dwKey) { return Current().newKeyUses.Find(dwKey) ? 1 : 0; }

void RemoveCopyIdMap(DWORD dwOldKey) {
    DWORD dwWas = 0;
    if (LookupCopyIdMap(dwOldKey, dwWas)) ForgetNewKey(dwWas);
    Current().map.Erase(dwOldKey);
}

void RemoveAllCopyIdMap() {
    CopyIds& ids = Current();
    ids.map.Clear();
    ids.newKeyUses.Clear();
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
        if (!StillListed(link) || LookupCopyIdMap(link.dwOldKey, dwNew)) continue;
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
