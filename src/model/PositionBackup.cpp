// The saved drawing positions of a document: taken before a rescale changes them, put
// back exactly, never by a rescale back, when the saved positions are wanted again.
#include <cstring>
#include <new>
#include <unordered_map>
#include <utility>
#include <vector>

#include "chords/ChordSymbol.h"
#include "chords/Rhythm.h"

#include "model/QNBlock.h"
#include "model/QNCtrlPoint.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNPage.h"
#include "model/QNStaff.h"
#include "model/QNSystem.h"
#include "model/ScreenAside.h"
#include "model/Switches.h"

namespace {

// Visits every measure of the score system's staves, then of its ossia staves,
// then for every page; a staff's walk ends at its first missing measure.
template <class MeasureVisit, class PageVisit>
void WalkPositions(CQNDoc& doc, MeasureVisit onMeasure, PageVisit onPage) {
    CQNSystem* pSystem = doc.m_arrSystem.GetSize() > 0 ? doc.m_arrSystem.GetAt(0) : nullptr;
    if (pSystem) {
        auto staff = [&](CQNStaff* pStaff) {
            if (!pStaff) return;
            for (LONG m = 0;; ++m) {
                CQNMeas* pMeas = pStaff->GetMeas(m);
                if (!pMeas) break;
                onMeasure(*pMeas);
            }
        };
        for (short i = 0; i < pSystem->GetStaffNum(); ++i) staff(pSystem->GetStaff(i));
        for (int i = 0; i < pSystem->m_arrOssiaStaff.GetSize(); ++i) staff(pSystem->m_arrOssiaStaff.GetAt(i));
    }
    for (int p = 0; p < doc.m_arrPage.GetSize(); ++p)
        if (CQNPage* pPage = doc.m_arrPage.GetAt(p)) onPage(*pPage);
}

// Copies a live value into its saved copy, or the saved copy back.
template <class T>
void Transfer(T& live, T& saved, bool bRestore) {
    if (bRestore)
        live = saved;
    else
        saved = live;
}
void Transfer(CWordArray& live, CWordArray& saved, bool bRestore) {
    if (bRestore)
        live.Copy(saved);
    else
        saved.Copy(live);
}

using Heads = std::unordered_map<const CQNObject*, std::vector<BYTE>>;
void TransferHead(CQNObject& object, bool bRestore, Heads& heads) {
    BYTE* pHead = nullptr;
    const short len = object.GetHead(pHead);
    if (!bRestore) {
        if (pHead && len > 0) heads[&object].assign(pHead, pHead + len);
        return;
    }
    // Only objects the walk meets are looked up, so one deleted meanwhile is never touched.
    const auto saved = heads.find(&object);
    if (saved == heads.end()) return;
    const std::vector<BYTE>& bytes = saved->second;
    if (len != static_cast<short>(bytes.size()) || !pHead || std::memcmp(pHead, bytes.data(), bytes.size()) != 0)
        static_cast<void>(object.SetHead(static_cast<short>(bytes.size()), bytes.data()));
}

using Drawn = std::unordered_map<const CQNObject*, ScreenAside::Drawn>;
void TransferDrawn(CQNMsg& m, bool bRestore, Drawn& drawn) {
    if (!bRestore) {
        drawn[&m] = ScreenAside::Drawn{m.m_nStemDraw, m.m_nMarkGap,     m.m_nHeadType, m.m_wFlags,
                                       m.m_dwColor,   m.m_pParent,      m.m_byParentType,
                                       m.m_byParen,   m.m_byCtrlPointNum};
        return;
    }
    const auto saved = drawn.find(&m);
    if (saved == drawn.end()) return;
    const ScreenAside::Drawn& d = saved->second;
    m.m_nStemDraw = d.nStemDraw;
    m.m_nMarkGap = d.nMarkGap;
    m.m_nHeadType = d.nHeadType;
    m.m_wFlags = d.wFlags;
    m.m_dwColor = d.dwColor;
    m.m_pParent = d.pParent;
    m.m_byParentType = d.byParentType;
    m.m_byParen = d.byParen;
    m.m_byCtrlPointNum = d.byCtrlPointNum;
}

// The values of one object kept in the aside's list, taken and given back in the order
// of the calls: an object the list does not know (made after the values were taken) is
// left as it is, and so is one whose list has another length (an array that grew).
class Values {
public:
    Values(std::unordered_map<const void*, std::vector<LONG>>& values, const void* pObject, bool bRestore)
        : m_bRestore(bRestore) {
        if (!bRestore) {
            m_pList = &values[pObject];
            m_pList->clear();
            return;
        }
        const auto found = values.find(pObject);
        if (found != values.end()) m_pList = &found->second;
    }
    template <class T>
    void operator()(T& field) {
        if (!m_pList) return;
        if (!m_bRestore) {
            m_pList->push_back(static_cast<LONG>(field));
        } else if (m_nNext < m_pList->size()) {
            field = static_cast<T>((*m_pList)[m_nNext++]);
        }
    }
    // Whether the list knows the object (values were taken of it).
    bool Kept() const { return m_pList != nullptr; }
    // An array's length first, so that its entries come back only into an array as long.
    bool Length(int n) {
        if (!m_pList) return false;
        if (!m_bRestore) {
            m_pList->push_back(n);
            return true;
        }
        if (m_nNext >= m_pList->size()) return false;
        const bool bSame = (*m_pList)[m_nNext++] == n;
        if (!bSame) m_pList = nullptr;
        return bSame;
    }

private:
    bool m_bRestore;
    std::vector<LONG>* m_pList = nullptr;
    size_t m_nNext = 0;
};

// An object's handles as the screen had them: a pass at another resolution makes them
// there (measuring its glyphs at its own size, rescaling a custom symbol's box, making
// those a note had left unmade, an ending's at its first drawing). Handles the screen had
// not made, or made otherwise, are made again by the remake (a symbol's MakeMsgCtrlPoint,
// as its first use would; a measure's go, and the next screen pass makes them).
template <class Remake>
void TransferHandles(CQNObject& object, bool bRestore, std::unordered_map<const void*, std::vector<LONG>>& values,
                     Remake remake) {
    CCtrlPointArray& handles = object.m_arrCtrlPoint;
    if (!bRestore && handles.IsPending()) {
        values.erase(&handles);
        return;
    }
    Values v(values, &handles, bRestore);
    auto each = [&] {
        for (int i = 0; i < handles.GetSize(); ++i)
            if (CQNCtrlPoint* p = handles.GetAt(i)) {
                v(p->m_rect.left);
                v(p->m_rect.top);
                v(p->m_rect.right);
                v(p->m_rect.bottom);
                v(p->m_nKind);
            }
    };
    if (!bRestore) {
        v.Length(handles.GetSize());
        each();
    } else if (!v.Kept()) {
        if (!handles.IsPending()) remake();
    } else if (v.Length(handles.GetSize())) {
        each();
    } else {
        remake();
    }
}

// The lists a document's pass keeps beside the symbols' saved fields.
struct Kept {
    Heads& heads;
    Drawn& drawn;
    std::unordered_map<const void*, std::vector<LONG>>& values;
};

void TransferMsg(CQNMsg& m, bool bRestore, Kept* pKept = nullptr, bool bChildren = true) {
    if (bChildren) ForEachMsg(&m, [bRestore, pKept](CQNMsg* p) { TransferMsg(*p, bRestore, pKept); });
    if (pKept && m.m_byKind == QNMSG_CUSTOM) TransferHead(m, bRestore, pKept->heads);
    if (pKept) TransferDrawn(m, bRestore, pKept->drawn);
    Transfer(m.m_nX, m.m_nSaveX, bRestore);
    Transfer(m.m_nY, m.m_nSaveY, bRestore);
    Transfer(m.m_nCx, m.m_nSaveCx, bRestore);
    Transfer(m.m_nCy, m.m_nSaveCy, bRestore);
    Transfer(m.m_lNoteHeight, m.m_lSaveNoteHeight, bRestore);
    Transfer(m.m_nAcciGap, m.m_nSaveAcciGap, bRestore);
    Transfer(m.m_nDotGap, m.m_nSaveDotGap, bRestore);
    // A free slur's apex, a hairpin's opening and a page ornament's height are sizes a
    // rescale scales too; in other symbols these values are keys and links, which come
    // back as they were all the same.
    Transfer(m.m_nValue, m.m_nSaveValue, bRestore);
    Transfer(m.m_lValue, m.m_lSaveValue, bRestore);
    // A chord symbol's diagram and rhythm are symbols of their own, outside the map, with
    // places and boxes a pass sets.
    if (m.m_byKind == QNMSG_CHORDSYMBOL) {
        if (auto* pChord = dynamic_cast<CChordSymbol*>(&m)) {
            TransferMsg(pChord->m_FretBoard, bRestore, pKept, false);
            if (pChord->m_pRhythm) TransferMsg(*pChord->m_pRhythm, bRestore, pKept, false);
        }
    }
    if (pKept) {
        TransferHandles(m, bRestore, pKept->values, [&m] { m.MakeMsgCtrlPoint(); });
    } else if (bRestore && m.m_byKind == QNMSG_CUSTOM) {
        // A custom symbol's handles are made from its box, which a rescale changes.
        m.MakeMsgCtrlPoint();
    }
}

void TransferMeasure(CQNMeas& meas, bool bRestore, Kept* pKept) {
    Transfer(meas.m_nMeasX, meas.m_nSaveMeasX, bRestore);
    Transfer(meas.m_nStaffY, meas.m_nSaveStaffY, bRestore);
    Transfer(meas.m_rcMeas, meas.m_rcSaveMeas, bRestore);
    Transfer(meas.m_nContentX, meas.m_nSaveContentX, bRestore);
    Transfer(meas.m_nWidth, meas.m_nSaveWidth, bRestore);
    if (!pKept) return;
    TransferHead(meas, bRestore, pKept->heads);
    // An ending's geometry, fixed at its first drawing (and flagged so in the value), and
    // its handles: a first drawing at another resolution fixes neither for the screen.
    Values v(pKept->values, &meas, bRestore);
    v(meas.m_nValue);
    v(meas.m_byEndingHeight);
    v(meas.m_nEndingTextX);
    v(meas.m_nEndingTextY);
    v(meas.m_lValue);
    // An ending's inset, which a layout clamps to the measure's width there, and the key
    // signature's naturals and gap as a line's drawing measured them.
    v(meas.m_dwKey);
    v(meas.m_byNaturalCount);
    v(meas.m_byKeyGap);
    TransferHandles(meas, bRestore, pKept->values, [&meas] { meas.DeleteAllCtrlPoints(); });
}

// A line's handles (its staves', bar lines' and staff names'), which a layout at another
// resolution makes there and no screen pass makes again: put back as they were, as many
// as there were (a staff name's list holds empty places too).
using LineHandles = CTypedPtrArray<CPtrArray, CQNCtrlPoint*>;
void TransferLineHandles(LineHandles& handles, bool bRestore, std::unordered_map<const void*, std::vector<LONG>>& values) {
    constexpr size_t kFields = 6;  // whether there is one, its rectangle, its kind
    if (!bRestore) {
        std::vector<LONG>& list = values[&handles];
        list.clear();
        for (int i = 0; i < handles.GetSize(); ++i) {
            const CQNCtrlPoint* p = handles.GetAt(i);
            const RECT r = p ? p->m_rect : RECT{0, 0, 0, 0};
            list.insert(list.end(), {p ? 1 : 0, r.left, r.top, r.right, r.bottom, p ? p->m_nKind : 0});
        }
        return;
    }
    const auto saved = values.find(&handles);
    if (saved == values.end()) return;
    const std::vector<LONG>& list = saved->second;
    const int n = static_cast<int>(list.size() / kFields);
    while (handles.GetSize() > n) {
        delete handles.GetAt(handles.GetSize() - 1);
        handles.RemoveAt(handles.GetSize() - 1);
    }
    while (handles.GetSize() < n) handles.Add(nullptr);
    for (int i = 0; i < n; ++i) {
        const LONG* f = &list[static_cast<size_t>(i) * kFields];
        CQNCtrlPoint* p = handles.GetAt(i);
        if (!f[0]) {
            delete p;
            handles.SetAt(i, nullptr);
            continue;
        }
        if (!p) {
            p = new (std::nothrow) CQNCtrlPoint;
            if (!p) continue;
            handles.SetAt(i, p);
        }
        p->m_rect = RECT{f[1], f[2], f[3], f[4]};
        p->m_nKind = static_cast<short>(f[5]);
    }
}

// A line's places, of the page's lines and of its ossia lines alike.
void TransferLine(CQNBlock& line, bool bRestore, Kept* pKept) {
    Transfer(line.m_rcBlock, line.m_rcSaveBlock, bRestore);
    Transfer(line.m_nIndent, line.m_nSaveIndent, bRestore);
    Transfer(line.m_arrMeasX, line.m_arrSaveMeasX, bRestore);
    if (!pKept) return;
    Values v(pKept->values, &line, bRestore);
    if (v.Length(line.m_arrStaffY.GetSize()))
        for (int i = 0; i < line.m_arrStaffY.GetSize(); ++i) v(line.m_arrStaffY[i]);
    if (v.Length(line.m_arrChordPos.GetSize()))
        for (int i = 0; i < line.m_arrChordPos.GetSize(); ++i)
            if (tagCHORDPOS* pPos = line.m_arrChordPos.GetAt(i)) v(pPos->nChordPos);
    if (v.Length(line.m_arrStaffNamePt.GetSize()))
        for (int i = 0; i < line.m_arrStaffNamePt.GetSize(); ++i)
            if (POINT* pt = line.m_arrStaffNamePt.GetAt(i)) {
                v(pt->x);
                v(pt->y);
            }
    for (LineHandles* pHandles : {&line.m_arrStaffCtrl, &line.m_arrBarCtrl, &line.m_arrStaffNameCtrl})
        TransferLineHandles(*pHandles, bRestore, pKept->values);
}

// The bytes of a value that differ from the saved one, and no other: a host reads the
// page size and the settings a pass leaves alone while passes on other threads open and
// close, and a write of an equal value would still meet its read.
template <class T>
void TransferChanged(T& live, T& saved, bool bRestore) {
    // Such a record holds plain values beside its virtual table, which the two copies
    // share (both are of its class): no pointer, count or owner among them.
    if (!bRestore) {
        saved = live;
        return;
    }
    auto* to = reinterpret_cast<unsigned char*>(&live);
    const auto* from = reinterpret_cast<const unsigned char*>(&saved);
    for (size_t i = 0; i < sizeof(T); ++i)
        if (to[i] != from[i]) to[i] = from[i];
}

// The document's own state a pass changes with its positions.
void TransferDocState(CQNDoc& doc, DocDrawingState& aside, bool bRestore) {
    TransferChanged(doc.m_CtrlTool, aside.ctrlTool, bRestore);
    TransferChanged(doc.m_FileInfo, aside.fileInfo, bRestore);
    TransferChanged(doc.m_FileInfoBackup, aside.fileInfoBackup, bRestore);
    Transfer(doc.m_nStaffHeight, aside.nStaffHeight, bRestore);
    Transfer(doc.m_nLineSpace, aside.nLineSpace, bRestore);
    Transfer(doc.m_nFontSize, aside.nFontSize, bRestore);
    Transfer(doc.m_nOpenedStaffHeight, aside.nOpenedStaffHeight, bRestore);
    Transfer(doc.m_bSpaceDone, aside.bSpaceDone, bRestore);
    Transfer(g_nLineSpacing, aside.nGlobalLineSpacing, bRestore);
    Transfer(g_nPrevLineSpacing, aside.nGlobalPrevLineSpacing, bRestore);
    if (bRestore)
        std::memcpy(doc.m_sizeGlyph, aside.sizeGlyph, sizeof aside.sizeGlyph);
    else
        std::memcpy(aside.sizeGlyph, doc.m_sizeGlyph, sizeof aside.sizeGlyph);
}

void TransferDoc(CQNDoc& doc, bool bRestore) {
    if (!doc.m_pScreenAside) {
        if (bRestore) return;
        doc.m_pScreenAside = std::make_unique<ScreenAside>();
    }
    ScreenAside& aside = *doc.m_pScreenAside;
    if (!bRestore) {
        aside.heads.clear();
        aside.drawn.clear();
        aside.values.clear();
    }
    // The document's state first: the handles made again below are made from its glyph
    // sizes and metrics.
    TransferDocState(doc, aside.screen, bRestore);
    Kept kept{aside.heads, aside.drawn, aside.values};
    TransferMsg(doc.m_TitleMsg, bRestore, &kept);
    WalkPositions(
        doc,
        [bRestore, &kept](CQNMeas& meas) {
            ForEachMsg(&meas, [bRestore, &kept](CQNMsg* p) { TransferMsg(*p, bRestore, &kept); });
            TransferMeasure(meas, bRestore, &kept);
        },
        [bRestore, &kept](CQNPage& page) {
            Transfer(page.m_rcPage, page.m_rcSavePage, bRestore);
            for (short i = 0; i < page.GetMsgNum(); ++i)
                if (CQNMsg* p = page.GetMsg(i)) TransferMsg(*p, bRestore, &kept);
            for (short i = 0; i < page.GetBlockNum(); ++i)
                if (CQNBlock* pBlock = page.GetBlock(i)) TransferLine(*pBlock, bRestore, &kept);
            for (int i = 0; i < page.m_arrOssiaBlock.GetSize(); ++i)
                if (CQNBlock* pBlock = page.m_arrOssiaBlock.GetAt(i)) TransferLine(*pBlock, bRestore, &kept);
        });
    // Every symbol of the score's map too, as the rescale meets them: those of no measure
    // (a staff's own symbols) among them. A symbol met twice takes and gives back the same.
    if (CQNSystem* pSystem = doc.m_arrSystem.GetSize() > 0 ? doc.m_arrSystem.GetAt(0) : nullptr) {
        for (int k = 1; k < pSystem->m_arrMsgMap.GetSize(); ++k)
            if (CQNMsg* pMsg = pSystem->GetMsgFromMap(static_cast<DWORD>(k))) TransferMsg(*pMsg, bRestore, &kept, false);
    }
    // What the undo step holds of the score goes to the other resolution and back with
    // it, and its positions come back as the score's do: a rescale there and back would
    // move a note between a line and a space onto one in the copy, and the undo would put
    // that back. (No copy is made while the positions are aside: every copy is taken
    // where the screen's positions are.)
    CQNDoc::StepCopyWalk copies;
    copies.meas = [bRestore, &kept](CQNMeas& meas, bool) {
        ForEachMsg(&meas, [bRestore, &kept](CQNMsg* p) { TransferMsg(*p, bRestore, &kept); });
        TransferMeasure(meas, bRestore, &kept);
    };
    copies.line = [bRestore, &kept](CQNBlock& line) { TransferLine(line, bRestore, &kept); };
    copies.pageFrame = [bRestore, &kept](RECT& rc) {
        Values v(kept.values, &rc, bRestore);
        v(rc.left);
        v(rc.top);
        v(rc.right);
        v(rc.bottom);
    };
    copies.pageSymbol = [bRestore, &kept](CQNMsg& msg) { TransferMsg(msg, bRestore, &kept); };
    copies.whole = [bRestore](CQNDoc& other) { TransferDoc(other, bRestore); };
    doc.WalkStepCopies(copies);
    if (bRestore) doc.m_pScreenAside.reset();
}

}  // namespace

void CQNMsg::BackupPosition() { TransferMsg(*this, false); }
void CQNMsg::FeedBackPosition() {
    TransferMsg(*this, true);
    // What the next pass settles for its pages (a parent, the handles) may have gone back.
    if (m_pSystem && CQNSystem::IsLive(m_pSystem) && m_pSystem->m_pDoc) m_pSystem->m_pDoc->m_nPagesSettledStamp = 0;
}
void CQNDoc::BackupPoisition() { TransferDoc(*this, false); }
void CQNDoc::FeedBackPosition() {
    TransferDoc(*this, true);
    m_nPagesSettledStamp = 0;
}
