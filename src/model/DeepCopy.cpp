// Deep copies of the score tree: a symbol with everything attached to it, a measure, a
// staff with all its measures, a laid-out line, the line layout of whole pages, and the
// extraction of chosen staves into a second document.
//
// Ties, slurs and tuplet brackets link notes by key. A copy leaves every such link
// naming the copied notes: the copy-ID map (CopyIdMap.h) records each copied link
// symbol, references met before the symbol they name wait in the pending list until
// the staff copy ends, and the staff copy map re-keys the notes a link names.
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <typeinfo>
#include <vector>

#include "chords/ChordSymbol.h"
#include "model/CopyIdMap.h"
#include "model/ErrorHandling.h"
#include "model/OwnedCopy.h"
#include "model/QNBlock.h"
#include "model/QNCtrlPoint.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNPage.h"
#include "model/QNStaff.h"
#include "model/QNSystem.h"
#include "model/RecordLayout.h"

// ---- objects and symbols ------------------------------------------------------------------

namespace {

// A note's or rest's handles are left unmade in its copy, as a read leaves them, when
// the copy has a document to make them in (see CCtrlPointArray). Registering the copy
// would make them from its fields and the document's glyph sizes, whatever the source's
// handles held, and so does the copy's first use: copied and made now, a long staff's
// undo copy would make three handles for every note that nothing asks for, and free them
// with the step.
bool LeavesHandlesUnmade(const CQNObject& copy, const CQNObject& source) {
    if (!copy.m_pSystem || !CQNSystem::IsLive(copy.m_pSystem) || !copy.m_pSystem->m_pDoc) return false;
    if (source.m_arrCtrlPoint.IsPending()) return true;
    // Only a symbol has a kind; the type byte cannot tell, as every object starts out
    // typed a symbol.
    if (typeid(source) != typeid(CQNMsg)) return false;
    const BYTE kind = static_cast<const CQNMsg&>(source).m_byKind;
    return kind == QNMSG_NOTE || kind == QNMSG_REST;
}

// A beam's or chord's handles are its members' accidental and dot handles, made again
// from the members' fields when it is registered. In a copy under fresh keys whose every
// member is one of its own copies, each member made them (or left them to be made) when
// it was registered a moment before, and nothing has touched them since: walking the
// members again (every note of a long staff's beams, in its undo copy) would do the same
// once more. A member only named (not owned) may be a symbol outside the copy, and a copy
// that keeps keys may have let a member go from the map: both still walk.
bool MembersMadeTheirHandles(const CQNMsg& copy) {
    if (bKeepCopyId || (copy.m_byKind != QNMSG_BEAM && copy.m_byKind != QNMSG_CHORD)) return false;
    for (int i = 0; i < copy.m_arrMsgEntry.GetSize(); ++i)
        if (copy.m_arrMsgEntry.GetAt(i)->byOwned != 1) return false;
    return true;
}

}  // namespace

int CQNObject::CreateFrom(CQNObject* pSource) {
    if (!pSource || pSource == this) return 0;
    const ChildWalkDepth depth;
    if (ChildWalkDepth::TooDeep()) return 0;
    m_byParentType = pSource->m_byParentType;
    m_lValue = pSource->m_lValue;
    const short nHead = static_cast<short>(pSource->m_pHead ? pSource->m_wHeadLen : 0);
    if (SetHead(nHead, pSource->m_pHead) != nHead) return 0;
    m_byObjectType = pSource->m_byObjectType;
    m_pPage = pSource->m_pPage;
    m_nValue = pSource->m_nValue;

    // Children live in a message map: a source or copy without a system has none to
    // copy or register.
    const bool bChildren = pSource->m_pSystem && CQNSystem::IsLive(pSource->m_pSystem) && m_pSystem;
    // The list grows once, to the size adding one by one would reach.
    if (bChildren && pSource->GetMsgNum() > 0) m_arrMsgEntry.Reserve(m_arrMsgEntry.GetSize() + pSource->GetMsgNum());
    for (short i = 0; bChildren && i < pSource->GetMsgNum();) {
        CQNMsg* pChild = pSource->GetMsg(i);  // a stale entry is dropped here
        if (!pChild) continue;
        const tagMSGENTRY src = *pSource->m_arrMsgEntry.GetAt(i);
        ++i;
        auto* pEntry = new (std::nothrow) tagMSGENTRY;
        if (!pEntry) {
            ShowErrorMessage(1);
            return 0;
        }
        pEntry->dwKey = src.dwKey;
        pEntry->byOwned = src.byOwned;
        // The stream carries the reserved bytes as they are: so does a copy (an undo
        // step's shadow is one, and must give back what the stream held).
        std::memcpy(pEntry->byReserved, src.byReserved, sizeof pEntry->byReserved);
        if (src.byOwned == 1) {
            CQNMsg* pCopy = pChild->m_byKind == QNMSG_CHORDSYMBOL ? new (std::nothrow) CChordSymbol
                                                                  : new (std::nothrow) CQNMsg;
            if (!pCopy) {
                delete pEntry;
                ShowErrorMessage(1);
                return 0;
            }
            pCopy->Initialize(m_pSystem, QNOBJ_MSG);
            pCopy->m_byParentType = pChild->m_byParentType;
            pCopy->m_pParent = this;
            const int ok = pCopy->CreateFrom(pChild);
            // A copy the map took belongs to the map; one it never reached is ours.
            if (m_pSystem->GetMsgFromMap(pCopy->m_dwKey) != pCopy) {
                delete pCopy;
                delete pEntry;
                return 0;
            }
            pEntry->dwKey = pCopy->m_dwKey;
            m_arrMsgEntry.Add(pEntry);
            if (!ok) return 0;
            const bool bLink = IsLinkKind(pChild->m_byKind);
            if (bLink) AddCopyIdMap(pChild->m_dwKey, pCopy->m_dwKey);
            mapStaffCopyId.SetAt(pChild->m_dwKey, pCopy->m_dwKey, bLink);
        } else {
            m_arrMsgEntry.Add(pEntry);
            if (!GetIdFromCopyMap(src.dwKey, pEntry)) AddPendingLink(pEntry, this, src.dwKey);
        }
    }

    DeleteAllCtrlPoints();
    if (!LeavesHandlesUnmade(*this, *pSource) && !CopyOwnedElements(m_arrCtrlPoint, pSource->m_arrCtrlPoint)) return 0;
    m_byCurCtrlPoint = pSource->m_byCurCtrlPoint;
    m_byCtrlPointNum = pSource->m_byCtrlPointNum;
    return 1;
}

int CQNMsg::CreateFrom(CQNMsg* pSource) {
    if (!pSource || !CQNObject::CreateFrom(pSource)) return 0;
    m_dwKey = pSource->m_dwKey;
    m_byKind = pSource->m_byKind;
    m_byVoice = pSource->m_byVoice;
    m_wSize = pSource->m_wSize;
    m_byMark1 = pSource->m_byMark1;
    m_byMark2 = pSource->m_byMark2;
    m_byAccidental = pSource->m_byAccidental;
    m_byDots = pSource->m_byDots;
    m_byParen = pSource->m_byParen;
    m_nHeadType = pSource->m_nHeadType;
    m_wLengthCode = pSource->m_wLengthCode;
    m_wFlags = pSource->m_wFlags;
    m_nStemDraw = pSource->m_nStemDraw;
    m_nAcciGap = pSource->m_nAcciGap;
    m_nMarkGap = pSource->m_nMarkGap;
    m_nDotGap = pSource->m_nDotGap;
    m_nSecondTime = pSource->m_nSecondTime;
    m_nX = pSource->m_nX;
    m_nY = pSource->m_nY;
    m_nCx = pSource->m_nCx;
    m_nCy = pSource->m_nCy;
    m_lNoteHeight = pSource->m_lNoteHeight;
    m_dwColor = pSource->m_dwColor;
    m_nStartTime = pSource->m_nStartTime;
    m_nPlayTime = pSource->m_nPlayTime;
    if (m_byKind == QNMSG_CHORDSYMBOL) {
        auto* pChord = dynamic_cast<CChordSymbol*>(this);
        // Not registered yet: the caller frees a copy that failed.
        if (pChord && !pChord->CChordSymbol::CreateFrom(pSource)) return 0;
    }
    if (!m_pSystem) return 1;

    const DWORD dwSourceKey = m_dwKey;
    const bool bLater = LeavesHandlesUnmade(*this, *pSource);
    DWORD dwKey = 0;
    // The source's key is kept only where it names nothing yet (a copy into another
    // system's map): a copy into a map whose slot holds a symbol (the source itself, in
    // its own system) gets a key of its own, so that no symbol is replaced under its
    // owner and no two symbols share a key.
    const CQNMsg* pThere = bKeepCopyId && m_dwKey != 0 ? m_pSystem->GetMsgFromMap(m_dwKey) : nullptr;
    if (bKeepCopyId && m_dwKey != 0 && (!pThere || pThere == this))
        dwKey = m_pSystem->AddMsgToMap(m_dwKey, this, bLater ? 0 : 1);
    if (dwKey == 0) {
        m_dwKey = 0;
        dwKey = m_pSystem->AddMsgToMap(this, !bLater && !MembersMadeTheirHandles(*this));
    }
    m_dwKey = dwKey;
    if (bLater && dwKey != 0) {
        m_byCtrlPointNum = 3;  // as many as will be made, as a read counts them
        m_arrCtrlPoint.SetPending(this);
    }

    // The ties, slurs and tuplets of this symbol name it by key. A link listed here
    // without being owned names its last symbol; only that one takes the link's end
    // (a tuplet is listed by every member, and its end is its last). An owned link's
    // ends that name another symbol than the source (one a damaged score left naming
    // nothing) stay as they were: a copy is what an undo gives back.
    ForEachMsgAt(this, [this, dwSourceKey](CQNMsg* pChild, short i) {
        if (!IsLinkKind(pChild->m_byKind)) return MsgWalk::Next;
        if (m_arrMsgEntry.GetAt(i)->byOwned == 1) {
            if (static_cast<DWORD>(pChild->m_lNoteHeight) == dwSourceKey) pChild->m_lNoteHeight = static_cast<LONG>(m_dwKey);
            if (static_cast<DWORD>(pChild->m_lValue) == dwSourceKey) pChild->m_lValue = static_cast<LONG>(m_dwKey);
        } else if (IsNewIdInCopyMap(pChild->m_dwKey) && static_cast<DWORD>(pChild->m_lNoteHeight) == dwSourceKey) {
            pChild->m_lNoteHeight = static_cast<LONG>(m_dwKey);
        }
        return MsgWalk::Next;
    });
    return 1;
}

// ---- measures and staves --------------------------------------------------------------------

int CQNMeas::CreateFrom(CQNMeas* pSource) {
    if (!pSource || pSource == this) return 0;
    // What the measure record stores, through the record itself, but the ending's x
    // offset.
    const short nEndingOffset = m_nEndingOffset;
    BYTE settings[MeasSettingsLayout::kRecordSize];
    PutMeasSettings(settings, *pSource, RecordForm::Stream);
    GetMeasSettings(settings, *this, RecordForm::Stream);
    m_nEndingOffset = nEndingOffset;
    m_nContentX = pSource->m_nContentX;
    m_rcMeas = pSource->m_rcMeas;
    m_byNaturalCount = pSource->m_byNaturalCount;
    m_byKeyGap = pSource->m_byKeyGap;
    m_nWidth = pSource->m_nWidth;
    WholeCount = pSource->WholeCount;
    m_nMeasX = pSource->m_nMeasX;
    m_nStaffY = pSource->m_nStaffY;

    DeleteAllCtrlPoints();
    if (!CQNObject::CreateFrom(pSource)) return 0;
    ForEachMsg(this, [this](CQNMsg* pChild) {
        const BYTE k = pChild->m_byKind;
        if (k != QNMSG_BEAM && k != QNMSG_CHORD && k != QNMSG_NOTE && k != QNMSG_REST) return;
        pChild->ChangeParent(this);
        AddUpDownMsgArray(pChild);
    });
    return 1;
}

int CQNStaff::CreateFrom(CQNStaff* pSource) {
    if (!pSource || pSource == this) return 0;
    if (!CQNObject::CreateFrom(pSource)) return 0;
    BYTE settings[StaffSettingsLayout::kRecordSize];
    PutStaffSettings(settings, *pSource, RecordForm::Stream);
    GetStaffSettings(settings, *this, RecordForm::Stream);

    return CopyMeasFrom(pSource, 0, pSource->GetMeasNum() - 1);
}

int CQNStaff::CopyMeasFrom(CQNStaff* pSource, LONG nFirst, LONG nLast) {
    if (!pSource || pSource == this) return 0;
    RemoveAllPendingLinks();
    mapStaffCopyId.RemoveAll();
    for (LONG i = nFirst; i <= nLast; ++i) {
        CQNMeas* pFrom = pSource->GetMeas(i);
        if (!pFrom) break;
        auto* pMeas = new (std::nothrow) CQNMeas;
        if (!pMeas) {
            ShowErrorMessage(1);
            return 0;
        }
        pMeas->Initialize(m_pSystem, QNOBJ_MEAS);
        pMeas->m_byParentType = m_byObjectType;
        pMeas->m_pParent = this;
        m_arrMeas.Add(pMeas);
        if (!pMeas->CreateFrom(pFrom)) return 0;
        pMeas->m_pParent = this;
    }
    ResolvePendingLinks();
    // Links copied before the notes they name point at those notes' copies.
    RepointCopiedLinks(m_pSystem);
    mapStaffCopyId.RemoveAll();
    return 1;
}

namespace {

// A few keys with a value each: the links of a staff copy and the notes they name,
// asked about once for each symbol the copy made. Open addressing in a table at most a
// quarter full, so that a key that is not there (nearly every one asked) is told at once.
class KeyTable {
public:
    explicit KeyTable(size_t n) {
        size_t size = 16;
        while (size < 4 * n) size *= 2;
        m_slots.assign(size, Slot{});
    }
    // The slot of the key, made when it is not there.
    DWORD& Add(DWORD key) {
        Slot& s = m_slots[Find(key)];
        s.key = key;
        s.bUsed = true;
        return s.value;
    }
    // The value of the key, null when it is not there.
    DWORD* Get(DWORD key) {
        Slot& s = m_slots[Find(key)];
        return s.bUsed ? &s.value : nullptr;
    }
    // Whether the key was given a value (Set) since it was added.
    bool IsSet(DWORD key) {
        const Slot& s = m_slots[Find(key)];
        return s.bUsed && s.bSet;
    }
    void Set(DWORD key, DWORD value) {
        Slot& s = m_slots[Find(key)];
        if (!s.bUsed) return;
        s.value = value;
        s.bSet = true;
    }

private:
    struct Slot {
        DWORD key = 0;
        DWORD value = 0;
        bool bUsed = false;
        bool bSet = false;
    };
    size_t Find(DWORD key) const {
        const size_t mask = m_slots.size() - 1;
        size_t i = static_cast<size_t>((static_cast<uint64_t>(key) * 0x9E3779B97F4A7C15ull) >> 40) & mask;
        while (m_slots[i].bUsed && m_slots[i].key != key) i = (i + 1) & mask;
        return i;
    }
    std::vector<Slot> m_slots;
};

}  // namespace

void RepointCopiedLinks(CQNSystem* pSystem) {
    if (!pSystem) return;
    // Only a key under which a link was copied can name a link now: a copy keeps its
    // kind, and every copy has a slot of its own. Each such key once, with its value
    // now (its last pair).
    const std::vector<StaffCopyIds::Pair>& log = mapStaffCopyId.Log();
    std::vector<DWORD> linkKeys;
    for (const StaffCopyIds::Pair& p : log)
        if (p.bLink) linkKeys.push_back(p.dwOld);
    if (linkKeys.empty()) return;
    KeyTable links(linkKeys.size());
    std::vector<DWORD> order;
    for (const DWORD k : linkKeys) {
        if (links.Get(k)) continue;
        links.Add(k);
        order.push_back(k);
    }
    for (const StaffCopyIds::Pair& p : log)
        if (DWORD* pValue = links.Get(p.dwOld)) *pValue = p.dwNew;

    // The links, and the notes they name with the keys of their copies.
    std::vector<CQNMsg*> msgs;
    for (const DWORD k : order) {
        CQNMsg* pMsg = pSystem->GetMsgFromMap(*links.Get(k));
        if (pMsg && IsLinkKind(pMsg->m_byKind)) msgs.push_back(pMsg);
    }
    if (msgs.empty()) return;
    KeyTable ends(2 * msgs.size());
    for (const CQNMsg* pMsg : msgs) {
        ends.Add(static_cast<DWORD>(pMsg->m_lValue));
        ends.Add(static_cast<DWORD>(pMsg->m_lNoteHeight));
    }
    for (const StaffCopyIds::Pair& p : log) ends.Set(p.dwOld, p.dwNew);
    for (CQNMsg* pMsg : msgs) {
        const DWORD a = static_cast<DWORD>(pMsg->m_lValue);
        const DWORD b = static_cast<DWORD>(pMsg->m_lNoteHeight);
        if (ends.IsSet(a)) pMsg->m_lValue = static_cast<LONG>(*ends.Get(a));
        if (ends.IsSet(b)) pMsg->m_lNoteHeight = static_cast<LONG>(*ends.Get(b));
    }
}

// ---- lines and pages --------------------------------------------------------------------------

int CQNBlock::CreateFrom(CQNBlock* pSource) {
    if (!pSource || pSource == this) return 0;
    if (!CopyOwnedElements(m_arrStaffCtrl, pSource->m_arrStaffCtrl) || !CopyOwnedElements(m_arrBarCtrl, pSource->m_arrBarCtrl) ||
        !CopyOwnedElements(m_arrStaffNamePt, pSource->m_arrStaffNamePt) ||
        !CopyOwnedElements(m_arrStaffNameCtrl, pSource->m_arrStaffNameCtrl) ||
        !CopyOwnedElements(m_arrChordPos, pSource->m_arrChordPos))
        return 0;
    m_pSystem = pSource->m_pSystem;
    m_nFirstMeas = pSource->m_nFirstMeas;
    m_nMeasCount = pSource->m_nMeasCount;
    m_nPlanMeasCount = pSource->m_nPlanMeasCount;
    m_rcBlock = pSource->m_rcBlock;
    m_arrMeasX.Copy(pSource->m_arrMeasX);
    m_arrStaffY.Copy(pSource->m_arrStaffY);
    m_arrStaff.RemoveAll();
    m_arrStaff.Append(pSource->m_arrStaff);
    m_byBlockKind = pSource->m_byBlockKind;
    m_nIndent = pSource->m_nIndent;
    return 1;
}

int CQNPage::CopyBlockLayoutFrom(CQNPage* pSource) {
    CQNSystem* pScore = m_pDoc && m_pDoc->m_arrSystem.GetSize() > 0 ? m_pDoc->m_arrSystem.GetAt(0) : nullptr;
    if (!pSource || !pScore) return 0;
    // The page's own layout is the page's already: nothing to copy (walking the lines it
    // appends to would never end).
    if (pSource == this) return 1;
    for (int i = 0; i < pSource->m_arrBlock.GetSize(); ++i) {
        const CQNBlock* pFrom = pSource->m_arrBlock.GetAt(i);
        if (!pFrom) continue;
        auto* pBlock = new (std::nothrow) CQNBlock;
        if (!pBlock) {
            ShowErrorMessage(1);
            return 0;
        }
        pBlock->m_pPage = this;
        pBlock->m_pSystem = pScore;
        pBlock->m_nFirstMeas = pFrom->m_nFirstMeas;
        pBlock->m_nMeasCount = pFrom->m_nMeasCount;
        pBlock->m_nPlanMeasCount = pFrom->m_nPlanMeasCount;
        pBlock->m_nIndent = pFrom->m_nIndent;
        pBlock->m_byBlockKind = pFrom->m_byBlockKind;
        pBlock->m_rcBlock = pFrom->m_rcBlock;
        for (short s = 0; s < pScore->GetStaffNum(); ++s) {
            if (pBlock->AddStaff(pScore->GetStaff(s)) < 0) {
                delete pBlock;
                return 0;
            }
        }
        pBlock->m_arrMeasX.Append(pFrom->m_arrMeasX);
        pBlock->UpdateMeasXY(1, 0, 1);
        m_arrBlock.Add(pBlock);
    }
    return 1;
}

int CQNDoc::CopyPageLayoutFrom(CQNDoc* pSource) {
    if (!pSource || m_arrSystem.GetSize() == 0) return 0;
    // The pages the source shows on its screen.
    // No undo step of its own: an earlier pending one may name the pages that go.
    DropObjectBackups();
    for (int i = 0; i < m_arrPage.GetSize(); ++i) delete m_arrPage.GetAt(i);
    m_arrPage.RemoveAll();
    for (int i = 0; i < pSource->m_arrPage.GetSize(); ++i) {
        auto* pPage = new (std::nothrow) CQNPage;
        if (!pPage) {
            ShowErrorMessage(1);
            return 0;
        }
        pPage->m_pDoc = this;
        pPage->m_rcPage = pSource->m_arrPage.GetAt(i)->m_rcPage;
        AddPage(pPage);
        if (!pPage->CopyBlockLayoutFrom(pSource->m_arrPage.GetAt(i))) return 0;
    }
    return 1;
}

// ---- part extraction -----------------------------------------------------------------------------

namespace {

bool StaffChosen(int i, DWORD m0, DWORD m1, DWORD m2, DWORD m3) {
    const DWORD mask = i < 32 ? m0 : (i < 64 ? m1 : (i < 96 ? m2 : m3));
    return (mask >> (i % 32)) & 1;
}

}  // namespace

int CQNDoc::ExtractPart(CQNDoc* pTarget, int nCount, DWORD dwMask0, DWORD dwMask1, DWORD dwMask2, DWORD dwMask3,
                        DWORD dwFlags) {
    CQNSystem* pScore = m_arrSystem.GetSize() > 0 ? m_arrSystem.GetAt(0) : nullptr;
    if (!pTarget || pTarget == this || nCount < 1 || !pScore || pScore->GetStaffNum() == 0) return 0;
    // The part is built as the target's only score: beside a score or pages the target
    // holds already it would be a second system, which no save writes.
    if (pTarget->m_arrSystem.GetSize() != 0 || pTarget->m_arrPage.GetSize() != 0) return 0;

    auto* pSystem = new (std::nothrow) CQNSystem;
    if (!pSystem) {
        ShowErrorMessage(1);
        return 0;
    }
    pSystem->m_pDoc = pTarget;
    pSystem->Initialize(pSystem, QNOBJ_SYSTEM);
    pTarget->m_arrSystem.Add(pSystem);
    pSystem->TimeBase = pScore->TimeBase;
    pTarget->m_pPointedBeam = nullptr;
    pTarget->m_pPointedChord = nullptr;
    pTarget->m_nStaffPoint = m_nStaffPoint;
    pTarget->m_nStaffHeight = m_nStaffHeight;
    pTarget->m_nLineSpace = m_nLineSpace;
    pTarget->m_nFontSize = m_nFontSize;
    pTarget->m_FileInfo = m_FileInfo;

    // A pair left by an earlier copy would re-key a reference met before its symbol.
    RemoveAllCopyIdMap();
    for (short i = 0; i < pScore->GetStaffNum(); ++i) {
        if (!StaffChosen(i, dwMask0, dwMask1, dwMask2, dwMask3)) continue;
        auto* pStaff = new (std::nothrow) CQNStaff;
        if (!pStaff) {
            ShowErrorMessage(1);
            return 0;
        }
        pStaff->Initialize(pSystem, QNOBJ_STAFF);
        pStaff->m_byParentType = pSystem->m_byObjectType;
        pStaff->m_pParent = pSystem;
        pSystem->m_arrStaff.Add(pStaff);
        if (!pStaff->CreateFrom(pScore->GetStaff(i))) return 0;
    }
    RemoveAllCopyIdMap();

    if (!pTarget->CopyPageLayoutFrom(this)) return 0;
    if (dwFlags & 0x1000) pTarget->SetAllPageBlockCount(1);
    if (dwFlags & 0x0001) {
        // The page form of AddMsg copies the symbol and leaves the source's as it is.
        for (short p = 0; p < GetPageNum(); ++p) {
            CQNPage* pTo = pTarget->GetPage(p);
            CQNPage* pFrom = GetPage(p);
            if (!pTo) break;
            for (short k = 0; k < pFrom->GetMsgNum(); ++k)
                if (CQNMsg* pMsg = pFrom->GetMsg(k); pMsg && !pTarget->AddMsg(pTo, pMsg, 1, 1)) return 0;
        }
    }
    if (!(dwFlags & 0x0100)) {
        for (short s = 0; s < pSystem->GetStaffNum(); ++s) {
            CQNStaff* pStaff = pSystem->GetStaff(s);
            for (LONG m = 0; m < pStaff->GetMeasNum(); ++m) {
                CQNMeas* pMeas = pStaff->GetMeas(m);
                ForEachMsgAt(pMeas, [pMeas](CQNMsg* pMsg, short i) {
                    if (pMsg->m_byKind != QNMSG_RICHTEXT) return MsgWalk::Next;
                    pMeas->RemoveMsgAt(i);
                    return MsgWalk::Removed;
                });
            }
        }
    }
    if (!(dwFlags & 0x0010)) {
        // Lyrics leave their notes and the map: nothing would ever show or free them.
        std::vector<DWORD> lyrics;
        for (int k = 1; k < pSystem->m_arrMsgMap.GetSize(); ++k) {
            const CQNMsg* pMsg = pSystem->GetMsgFromMap(static_cast<DWORD>(k));
            if (pMsg && pMsg->m_byKind == QNMSG_LYRIC) lyrics.push_back(static_cast<DWORD>(k));
        }
        for (DWORD dwKey : lyrics) {
            CQNMsg* pLyric = pSystem->GetMsgFromMap(dwKey);
            if (!pLyric) continue;
            if (CQNObject* pParent = pLyric->m_pParent) {
                for (int i = pParent->m_arrMsgEntry.GetSize() - 1; i >= 0; --i) {
                    if (pParent->m_arrMsgEntry.GetAt(i)->dwKey != dwKey) continue;
                    delete pParent->m_arrMsgEntry.GetAt(i);
                    pParent->m_arrMsgEntry.RemoveAt(i);
                }
            }
            pSystem->RemoveMsgFromMap(dwKey);
        }
    }

    pTarget->m_nCurPage = pTarget->m_nCurBlock = pTarget->m_nCurSystem = pTarget->m_nCurStaff = 0;
    pTarget->m_nCurMeas = 0;
    pTarget->m_nCaretMeasNo = 1;
    pTarget->m_pCurPage = pTarget->GetPage(0);
    if (pTarget->m_pCurPage) pTarget->m_pCurBlock = pTarget->m_pCurPage->GetBlock(0);
    pTarget->m_pCurSystem = pSystem;
    pTarget->m_pCurStaff =
        pTarget->m_pCurBlock && pTarget->m_pCurBlock->GetStaffNum() > 0 ? pTarget->m_pCurBlock->GetStaff(0) : nullptr;
    pTarget->m_pCurMeas =
        pTarget->m_pCurStaff ? pTarget->m_pCurStaff->GetMeas(pTarget->m_pCurBlock->m_nFirstMeas) : nullptr;
    pTarget->m_bModified = 1;
    return 1;
}
