// The selection list: entries the host's rubber band, measure clicks and staff clicks
// add, with a wider entry making the narrower ones of its staff superfluous, and the
// snapshot through which the host learns whether the selection changed.
#include <new>

#include "model/ErrorHandling.h"
#include "model/QNBlock.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNPage.h"
#include "model/QNStaff.h"
#include "model/QNSystem.h"
#include "model/SelRect.h"

namespace {

using SelList = CTypedPtrArray<CPtrArray, tagSelRect*>;

// Destroys and removes every entry the test picks.
template <class Test>
void RemoveEntries(SelList& list, Test test) {
    for (int i = list.GetSize() - 1; i >= 0; --i) {
        tagSelRect* p = list.GetAt(i);
        if (!test(*p)) continue;
        delete p;
        list.RemoveAt(i);
    }
}

template <class Test>
bool AnyEntry(SelList& list, Test test) {
    for (int i = 0; i < list.GetSize(); ++i)
        if (test(*list.GetAt(i))) return true;
    return false;
}

void FreeEntries(SelList& list) {
    for (int i = 0; i < list.GetSize(); ++i) delete list.GetAt(i);
    list.RemoveAll();
}

bool SameEntry(const tagSelRect& a, const tagSelRect& b) {
    return a.m_nKind == b.m_nKind && a.m_pPage == b.m_pPage && a.m_pBlock == b.m_pBlock && a.m_pStaff == b.m_pStaff &&
           a.m_pMeas == b.m_pMeas && a.m_rect.left == b.m_rect.left && a.m_rect.top == b.m_rect.top &&
           a.m_rect.right == b.m_rect.right && a.m_rect.bottom == b.m_rect.bottom;
}

}  // namespace

void CQNDoc::AddSelRect(short nKind, RECT* pRect, CQNMeas* pMeas, CQNStaff* pStaff, CQNBlock* pBlock) {
    const RECT area = pRect ? *pRect : RECT{0, 0, 0, 0};
    CQNStaff* pMeasStaff = pMeas ? pMeas->GetParentStaff() : nullptr;
    auto onMeasStaff = [pMeasStaff](const tagSelRect& e) {
        return e.m_nKind == SELRECT_MEAS && e.m_pMeas && e.m_pMeas->GetParentStaff() == pMeasStaff;
    };
    tagSelRect entry;
    entry.m_nKind = nKind;
    switch (nKind) {
        case SELRECT_AREA:
            entry.m_pPage = m_pCurPage;
            entry.m_rect = area;
            break;
        case SELRECT_MEAS:
            if (AnyEntry(m_arrSelRect, [&](const tagSelRect& e) {
                    return (e.m_nKind == SELRECT_MEAS && e.m_pMeas == pMeas) ||
                           (e.m_nKind == SELRECT_BLOCK_STAFF && e.m_pBlock == pBlock && e.m_pStaff == pMeasStaff) ||
                           (e.m_nKind == SELRECT_STAFF && e.m_pStaff == pMeasStaff);
                }))
                return;
            entry.m_pPage = pBlock ? pBlock->m_pPage : nullptr;
            entry.m_pBlock = pBlock;
            entry.m_pMeas = pMeas;
            entry.m_rect = area;
            break;
        case SELRECT_BLOCK_STAFF:
            RemoveEntries(m_arrSelRect, onMeasStaff);
            if (AnyEntry(m_arrSelRect, [&](const tagSelRect& e) {
                    return (e.m_nKind == SELRECT_BLOCK_STAFF && e.m_pBlock == pBlock && e.m_pStaff == pStaff) ||
                           (e.m_nKind == SELRECT_STAFF && e.m_pStaff == pStaff);
                }))
                return;
            entry.m_pPage = pBlock ? pBlock->m_pPage : nullptr;
            entry.m_pBlock = pBlock;
            entry.m_pStaff = pStaff;
            entry.m_rect = area;
            break;
        case SELRECT_STAFF:
            RemoveEntries(m_arrSelRect, [&](const tagSelRect& e) {
                return onMeasStaff(e) || (e.m_nKind == SELRECT_BLOCK_STAFF && e.m_pStaff == pStaff);
            });
            if (AnyEntry(m_arrSelRect, [&](const tagSelRect& e) { return e.m_nKind == SELRECT_STAFF && e.m_pStaff == pStaff; }))
                return;
            entry.m_pStaff = pStaff;
            break;
        default: m_bHasSelection = 1; return;
    }
    auto* pEntry = new (std::nothrow) tagSelRect(entry);
    if (!pEntry) {
        ShowErrorMessage(1);
        return;
    }
    m_arrSelRect.Add(pEntry);
    if (nKind == SELRECT_AREA) SetEditStatus(POINT{area.left, area.top});
    m_bHasSelection = 1;
}

void CQNDoc::RemoveAllSelRect(int bClearAll, int bKeepList) {
    if (!bKeepList) FreeEntries(m_arrSelRect);
    if (bClearAll) {
        m_bHasSelection = 0;
        m_bSelectAllPages = 0;
    }
    m_bHasSelection = m_arrSelRect.GetSize() > 0 ? 1 : 0;
}

int CQNDoc::IsSelChanged() {
    auto takeSnapshot = [this]() {
        FreeEntries(m_arrSelRectSnap);
        for (int i = 0; i < m_arrSelRect.GetSize(); ++i) {
            auto* p = new (std::nothrow) tagSelRect(*m_arrSelRect.GetAt(i));
            if (!p) {
                ShowErrorMessage(1);
                break;
            }
            m_arrSelRectSnap.Add(p);
        }
        m_bSelSnapshotTaken = 1;
    };
    // The first call ever only takes the snapshot. After that an empty snapshot is one
    // like any other: a selection that was emptied and refilled has changed.
    if (!m_bSelSnapshotTaken) {
        takeSnapshot();
        return 0;
    }
    if (m_arrSelRectSnap.GetSize() != m_arrSelRect.GetSize()) {
        takeSnapshot();
        return 1;
    }
    for (int i = 0; i < m_arrSelRect.GetSize(); ++i) {
        if (SameEntry(*m_arrSelRect.GetAt(i), *m_arrSelRectSnap.GetAt(i))) continue;
        takeSnapshot();
        return 1;
    }
    return 0;
}

int CQNDoc::IsStaffSelected(short nStaff) {
    if (nStaff == -1) return 0;
    CQNStaff* pStaff = GetStaff(nStaff, 0);
    for (int i = 0; i < m_arrSelRect.GetSize(); ++i) {
        tagSelRect* e = m_arrSelRect.GetAt(i);
        if (e->m_nKind == SELRECT_AREA && pStaff && e->m_pPage) {
            for (short b = 0; b < e->m_pPage->GetBlockNum(); ++b) {
                CQNBlock* pBlock = e->m_pPage->GetBlock(b);
                if (pBlock && pBlock->IsStaffSelected(pStaff, &e->m_rect)) return 1;
            }
        } else if ((e->m_nKind == SELRECT_BLOCK_STAFF || e->m_nKind == SELRECT_STAFF) && pStaff && e->m_pStaff == pStaff) {
            return 1;
        }
    }
    return 0;
}

int CQNDoc::IsSelected() { return m_arrSelRect.GetSize() > 0 ? 1 : 0; }
