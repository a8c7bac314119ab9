// Objects of a document found in the copy a pass at another resolution draws.
#include "render/detail/PassObjects.h"

#include <utility>
#include <vector>

#include "model/QNBlock.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNPage.h"
#include "model/QNStaff.h"
#include "model/QNSystem.h"

namespace passobjects {
namespace {

template <class List, class T>
int IndexIn(const List& list, const T* p) {
    for (int i = 0; i < list.GetSize(); ++i)
        if (list.GetAt(i) == p) return i;
    return -1;
}

CQNSystem* ScoreOf(CQNDoc& doc) { return doc.m_arrSystem.GetSize() > 0 ? doc.m_arrSystem.GetAt(0) : nullptr; }

// The document a symbol belongs to, through its system or its page.
CQNDoc* DocOf(const CQNMsg& msg) {
    if (msg.m_pSystem && CQNSystem::IsLive(msg.m_pSystem)) return msg.m_pSystem->m_pDoc;
    if (msg.m_pPage && msg.m_pPage != DocumentSymbolPage()) return msg.m_pPage->m_pDoc;
    return nullptr;
}

// The child of an owner at an index of its list, without the list's repairs.
CQNMsg* ChildAt(CQNObject& owner, int nIndex) {
    if (nIndex < 0 || nIndex >= owner.m_arrMsgEntry.GetSize() || !owner.m_pSystem) return nullptr;
    bool bStale = false;
    const CQNMsg* p = owner.m_pSystem->PeekMsgInMap(owner.m_arrMsgEntry.GetAt(nIndex)->dwKey, bStale);
    return bStale ? nullptr : const_cast<CQNMsg*>(p);
}

// Owners nest no deeper than this below a measure or a page's symbol.
constexpr int kMaxDepth = 64;

// The way down from an owner to a symbol, a child index a level: the symbol may be
// listed by the owner, or by a symbol the owner holds (a chord's or beam's members name
// the chord's own owner as theirs). False when it stands nowhere below the owner.
bool PathUnder(CQNObject& owner, const CQNMsg& msg, std::vector<int>& path, int depth) {
    if (depth >= kMaxDepth) return false;
    const int n = owner.m_arrMsgEntry.GetSize();
    for (int i = 0; i < n; ++i) {
        if (ChildAt(owner, i) != &msg) continue;
        path.push_back(i);
        return true;
    }
    // Only owned children are gone into: a reference may lead back up.
    for (int i = 0; i < n; ++i) {
        CQNMsg* pChild = owner.m_arrMsgEntry.GetAt(i)->byOwned == 1 ? ChildAt(owner, i) : nullptr;
        if (!pChild || pChild->m_arrMsgEntry.GetSize() == 0) continue;
        path.push_back(i);
        if (PathUnder(*pChild, msg, path, depth + 1)) return true;
        path.pop_back();
    }
    return false;
}

}  // namespace

CQNPage* Page(CQNDoc& from, CQNDoc& to, CQNPage& page) {
    if (page.m_pDoc != &from) return &page;
    const int i = IndexIn(from.m_arrPage, &page);
    return i >= 0 && i < to.m_arrPage.GetSize() ? to.m_arrPage.GetAt(i) : nullptr;
}

CQNBlock* Line(CQNDoc& from, CQNDoc& to, CQNBlock& line) {
    if (!line.m_pPage || line.m_pPage->m_pDoc != &from) return &line;
    CQNPage* pPage = Page(from, to, *line.m_pPage);
    if (!pPage) return nullptr;
    for (auto lists : {std::pair{&line.m_pPage->m_arrBlock, &pPage->m_arrBlock},
                       std::pair{&line.m_pPage->m_arrOssiaBlock, &pPage->m_arrOssiaBlock}}) {
        const int i = IndexIn(*lists.first, &line);
        if (i >= 0) return i < lists.second->GetSize() ? lists.second->GetAt(i) : nullptr;
    }
    return nullptr;
}

CQNMeas* Measure(CQNDoc& from, CQNDoc& to, CQNMeas& meas) {
    CQNStaff* pStaff = meas.GetParentStaff();
    CQNSystem* pFrom = ScoreOf(from);
    CQNSystem* pTo = ScoreOf(to);
    if (!pStaff || !pFrom || meas.m_pSystem != pFrom) return &meas;
    if (!pTo) return nullptr;
    for (auto lists : {std::pair{&pFrom->m_arrStaff, &pTo->m_arrStaff},
                       std::pair{&pFrom->m_arrOssiaStaff, &pTo->m_arrOssiaStaff}}) {
        const int s = IndexIn(*lists.first, pStaff);
        if (s < 0) continue;
        CQNStaff* pCopy = s < lists.second->GetSize() ? lists.second->GetAt(s) : nullptr;
        const int m = IndexIn(pStaff->m_arrMeas, &meas);
        return pCopy && m >= 0 ? pCopy->GetMeas(m) : nullptr;
    }
    return nullptr;
}

CQNMsg* Symbol(CQNDoc& from, CQNDoc& to, CQNMsg& msg) {
    for (auto pair : {std::pair{&from.m_TitleMsg, &to.m_TitleMsg}, std::pair{&from.m_HeaderMsg, &to.m_HeaderMsg},
                      std::pair{&from.m_FooterMsg, &to.m_FooterMsg}})
        if (&msg == pair.first) return pair.second;
    if (DocOf(msg) != &from) return &msg;
    // The symbol's top owner: the measure above it, or a page's own symbol.
    const CQNMsg* pTop = &msg;
    CQNMeas* pMeas = nullptr;
    for (int depth = 0; depth < kMaxDepth; ++depth) {
        CQNObject* pOwner = pTop->m_pParent;
        if (pOwner && pOwner->m_byObjectType == QNOBJ_MEAS) pMeas = static_cast<CQNMeas*>(pOwner);
        if (!pOwner || pOwner->m_byObjectType != QNOBJ_MSG) break;
        pTop = static_cast<const CQNMsg*>(pOwner);
    }
    CQNObject* pFrom = pMeas;
    CQNObject* pTo = pMeas ? Measure(from, to, *pMeas) : nullptr;
    if (!pMeas) {
        if (!pTop->m_pPage || pTop->m_pPage == DocumentSymbolPage() || pTop->m_pPage->m_pDoc != &from) return nullptr;
        CQNPage* pPage = Page(from, to, *pTop->m_pPage);
        const int i = IndexIn(pTop->m_pPage->m_arrMsg, pTop);
        CQNMsg* pAt = pPage && i >= 0 && i < pPage->m_arrMsg.GetSize() ? pPage->m_arrMsg.GetAt(i) : nullptr;
        if (pTop == &msg) return pAt;
        pFrom = const_cast<CQNMsg*>(pTop);
        pTo = pAt;
    }
    std::vector<int> path;
    if (!pTo || !PathUnder(*pFrom, msg, path, 0)) return nullptr;
    CQNMsg* pAt = nullptr;
    for (int i : path) {
        pAt = ChildAt(*pTo, i);
        if (!pAt) return nullptr;
        pTo = pAt;
    }
    return pAt;
}

}  // namespace passobjects

namespace passobjects {

int PageOf(CQNDoc& doc, CQNPage& page) { return IndexIn(doc.m_arrPage, &page); }

int PageOf(CQNDoc& doc, CQNBlock& line) { return line.m_pPage ? PageOf(doc, *line.m_pPage) : -1; }

int PageOf(CQNDoc& doc, CQNMeas& meas) {
    CQNStaff* pStaff = meas.GetParentStaff();
    const LONG index = pStaff ? pStaff->GetMeasIndex(&meas) : -1;
    if (index < 0) return -1;
    for (int p = 0; p < doc.m_arrPage.GetSize(); ++p) {
        CQNPage* pPage = doc.m_arrPage.GetAt(p);
        if (!pPage) continue;
        for (const auto* pList : {&pPage->m_arrBlock, &pPage->m_arrOssiaBlock}) {
            for (int i = 0; i < pList->GetSize(); ++i) {
                const CQNBlock* pLine = pList->GetAt(i);
                if (!pLine) continue;
                const LONG first = static_cast<WORD>(pLine->m_nFirstMeas);
                if (index < first || index >= first + pLine->m_nMeasCount) continue;
                for (short s = 0; s < pLine->GetStaffNum(); ++s)
                    if (pLine->GetStaff(s) == pStaff) return p;
            }
        }
    }
    return -1;
}

int PageOf(CQNDoc& doc, CQNMsg& msg) {
    const CQNMsg* p = &msg;
    for (int depth = 0; depth < 64; ++depth) {
        CQNObject* pOwner = p->m_pParent;
        if (pOwner && pOwner->m_byObjectType == QNOBJ_MEAS) return PageOf(doc, *static_cast<CQNMeas*>(pOwner));
        if (!pOwner || pOwner->m_byObjectType != QNOBJ_MSG) break;
        p = static_cast<const CQNMsg*>(pOwner);
    }
    if (p->m_pPage && p->m_pPage != DocumentSymbolPage() && p->m_pPage->m_pDoc == &doc) return PageOf(doc, *p->m_pPage);
    return -1;
}

}  // namespace passobjects
