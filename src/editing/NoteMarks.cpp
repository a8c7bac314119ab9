// Note marks and slides put on the selected notes, their default places around the
// head and stem, and the head widths that placement and the curves read.
#include <cstdlib>

#include "editing/SelectionCommand.h"
#include "model/QNDoc.h"
#include "model/QNMsg.h"
#include "model/SelRect.h"

namespace {

constexpr int kFirstMark = 1;
constexpr int kLastMark = 48;
constexpr BYTE kFirstSlide = 55;
constexpr BYTE kLastSlide = 58;
// A slide of kind k reads glyph-size entry k + 16.
constexpr int kSlideGlyphOffset = 16;

bool IsSlideKind(int kind) { return kind >= kFirstSlide && kind <= kLastSlide; }
bool IsMarkIndex(int m) { return m >= kFirstMark && m <= kLastMark; }
// The small digits stand higher over a note than the other marks.
bool IsSmallDigit(int m) { return m >= 41 && m <= 46; }

// One side of a mark's size: a fixed value, or the glyph's own plus a difference.
struct SizeRule {
    bool bFixed;
    int nValue;
    int Apply(int v) const { return bFixed ? nValue : v + nValue; }
};
constexpr SizeRule Own(int d) { return SizeRule{false, d}; }
constexpr SizeRule Fixed(int v) { return SizeRule{true, v}; }

// The room a mark takes by its index: its glyph's box trimmed to the ink that matters
// for stacking it against the note.
struct MarkSizeRow {
    int nFirst, nLast;
    SizeRule width, height;
};
constexpr MarkSizeRow kMarkSizes[] = {
    {5, 6, Own(0), Own(4)},       {7, 10, Own(-2), Own(-2)},   {13, 13, Own(-2), Own(-5)},
    {14, 14, Fixed(2), Fixed(2)}, {15, 15, Own(0), Own(0)},    {16, 16, Own(0), Fixed(2)},
    {17, 18, Own(-2), Fixed(6)},  {19, 20, Own(0), Fixed(4)},  {21, 24, Own(-2), Fixed(4)},
    {25, 25, Own(0), Fixed(8)},   {26, 28, Own(0), Fixed(12)}, {29, 30, Own(-2), Own(0)},
    {31, 32, Own(0), Fixed(2)},   {33, 35, Own(0), Fixed(6)},  {37, 39, Own(-2), Fixed(3)},
    {40, 40, Own(2), Fixed(3)},   {41, 46, Own(0), Fixed(3)},  {47, 47, Fixed(2), Fixed(2)},
    {48, 48, Own(-2), Fixed(2)},
};
constexpr MarkSizeRow kOtherMarks{0, 0, Own(0), Own(2)};

// The chord the mark is being put on: its first and last listed note.
struct ChordEnds {
    CQNMsg* pFirst = nullptr;
    CQNMsg* pLast = nullptr;
};
ChordEnds EndsOf(CQNMsg* pChord) {
    ChordEnds ends;
    if (!pChord || pChord->GetMsgNum() < 1) return ends;
    ends.pFirst = pChord->GetMsg(0);
    ends.pLast = pChord->GetMsg(static_cast<short>(pChord->GetMsgNum() - 1));
    return ends;
}
int Distance(const CQNMsg* pEnd, const CQNMsg& note) { return pEnd ? std::abs(pEnd->m_nY - note.m_nY) : 0; }

// Removes from the holder its first child (bAll: every child) the test picks; whether
// one went.
template <class F>
bool RemoveChildren(CQNObject* pHolder, bool bAll, F test) {
    bool bRemoved = false;
    ForEachMsgAt(pHolder, [&](CQNMsg* pChild, short i) {
        if (!test(*pChild)) return MsgWalk::Next;
        pHolder->RemoveMsgAt(i);
        bRemoved = true;
        return bAll ? MsgWalk::Removed : MsgWalk::Stop;
    });
    return bRemoved;
}

// The hit chord, when it is a live chord of the note's system: the field may still
// name a chord deleted since the last hit test.
CQNMsg* MarkedChord(CQNMsg* pHit, const CQNMsg& note) {
    if (!pHit || !CQNMsg::IsValidMsg(pHit, note.m_pSystem)) return nullptr;
    return pHit->m_byKind == QNMSG_CHORD ? pHit : nullptr;
}

bool IsWholeOrBreve(const CQNMsg& note) { return (note.m_wLengthCode & 0xFF) <= 1; }

SIZE NoteMarkSize(int nMark, SIZE glyph) {
    const MarkSizeRow* pRow = &kOtherMarks;
    for (const MarkSizeRow& row : kMarkSizes)
        if (nMark >= row.nFirst && nMark <= row.nLast) pRow = &row;
    return SIZE{pRow->width.Apply(glyph.cx), pRow->height.Apply(glyph.cy)};
}

}  // namespace

int CQNDoc::GetHeadWidth(int nLengthCode) {
    switch (nLengthCode) {
        case 0: return MulDiv(m_nStaffHeight, 614, 1000);
        case 1: return MulDiv(m_nStaffHeight, 412, 1000);
        default: return MulDiv(m_nStaffHeight, 300, 1000);
    }
}

int CQNDoc::GetHeadWidth(CQNMsg* pMsg) {
    if (!pMsg || pMsg->m_byKind != QNMSG_NOTE) return m_nLineSpace;
    return GetHeadWidth(pMsg->m_wLengthCode & 0xFF);
}

int CQNDoc::SetDefaultPosOfNoteMark(unsigned int bBelow, CQNMsg* pNote, CQNMsg* pMark) {
    // Only the marks the glyph-size table has rows for can be placed.
    if (!pNote || !pMark || !IsMarkIndex(pMark->m_nHeadType)) return 0;
    const short nMark = pMark->m_nHeadType;
    auto sameMark = [nMark](const CQNMsg& c) { return c.m_byKind == QNMSG_MARK && c.m_nHeadType == nMark; };
    CQNMsg* pChord = MarkedChord(m_pPointedChord, *pNote);
    if (pChord) {
        bool bRemoved = false;
        ForEachMsg(pChord, [&](CQNMsg* pMember) {
            if (pMember->m_byKind == QNMSG_NOTE) bRemoved |= RemoveChildren(pMember, false, sameMark);
        });
        if (bRemoved) return 0;
    } else if (RemoveChildren(pNote, false, sameMark)) {
        return 0;
    }

    const SIZE size = NoteMarkSize(nMark, m_sizeGlyph[nMark - 1]);
    const int w = size.cx, h = size.cy;
    const int s = m_nLineSpace, t = pNote->m_nStemDraw;
    const ChordEnds ends = pChord ? EndsOf(pChord) : ChordEnds{};
    const int F = Distance(ends.pFirst, *pNote), L = Distance(ends.pLast, *pNote);
    int x = 0, y = 0;
    if (IsWholeOrBreve(*pNote)) {
        x = (GetHeadWidth(pNote) - w) / 2;
        y = bBelow ? s + h + F : -s - L;
    } else if (t < 0) {
        x = bBelow ? (s - w) / 2 : s - w / 2;
        y = bBelow ? s + h + F : t - 2 - (IsSmallDigit(nMark) ? 4 : 0);
    } else if (bBelow) {
        x = (-w) / 2;
        y = t + h + 2;
    } else {
        x = (s - w) / 2;
        y = pChord ? -s - L : -s - (IsSmallDigit(nMark) ? s / 2 : 0);
    }
    pMark->m_nX = static_cast<short>(x);
    pMark->m_nY = static_cast<short>(y);
    return 1;
}

int CQNDoc::SetDefaultPosOfSlide(int bHeadSide, CQNMsg* pNote, CQNMsg* pSlide) {
    // The glyph-size table has rows for the four slide kinds only.
    if (!pNote || !pSlide || !IsSlideKind(pSlide->m_byKind)) return 0;
    auto isSlide = [](const CQNMsg& c) { return IsSlideKind(c.m_byKind); };
    CQNMsg* pChord = MarkedChord(m_pPointedChord, *pNote);
    bool bRemoved = false;
    if (pChord)
        ForEachMsg(pChord, [&](CQNMsg* pMember) { bRemoved |= RemoveChildren(pMember, true, isSlide); });
    else
        bRemoved = RemoveChildren(pNote, true, isSlide);
    if (bRemoved) return 0;

    const SIZE glyph = m_sizeGlyph[pSlide->m_byKind + kSlideGlyphOffset];
    const int sw = glyph.cx, sh = glyph.cy;
    const int s = m_nLineSpace, t = pNote->m_nStemDraw;
    const ChordEnds ends = pChord ? EndsOf(pChord) : ChordEnds{};
    const int F = Distance(ends.pFirst, *pNote), L = Distance(ends.pLast, *pNote);
    const int tF = ends.pFirst ? ends.pFirst->m_nStemDraw : t;
    const int tL = ends.pLast ? ends.pLast->m_nStemDraw : t;
    // ">> 1" floors (an arithmetic shift), "/ 2" truncates toward zero.
    int x = 0, y = 0;
    if (IsWholeOrBreve(*pNote)) {
        x = GetHeadWidth(pNote) / 2 - sw / 2 - (bHeadSide ? 1 : 0);
        if (bHeadSide)
            y = s + sh + F;
        else
            y = pChord ? -((s + sh) >> 1) - L : (-(s + sh)) >> 1;
    } else if (t < 0) {
        x = bHeadSide ? 0 : s >> 1;
        y = bHeadSide ? s + sh + F : ((tL + sh) >> 1) - L;
    } else {
        x = bHeadSide ? 0 : -(s >> 1);
        y = bHeadSide ? -s - L : ((tF + sh) >> 1) + F;
    }
    pSlide->m_nX = static_cast<short>(x);
    pSlide->m_nY = static_cast<short>(y);
    return 1;
}

int CQNDoc::AddNoteMarkOnSelNote(BYTE byVoice, int bBelow, int nKind, WORD wMark) {
    const bool bMark = nKind == QNMSG_MARK;
    // A mark index the glyph-size table has no row for is refused before anything changes.
    if (bMark && !IsMarkIndex(wMark)) return 0;
    int nAll = 0;
    if (!selcmd::Begin(*this, nAll)) return 0;
    bool bFailed = false;
    const bool bPlaceable = bMark || IsSlideKind(nKind);
    // Each selection entry collects its own symbols (one entry: the whole list); with
    // every page selected the whole score is one list.
    const short nLists = m_bSelectAllPages ? 1 : static_cast<short>(m_arrSelRect.GetSize());
    for (short e = 0; e < nLists; ++e) {
        const int n = m_bSelectAllPages || m_arrSelRect.GetSize() == 1 ? GetSelMsgCount() : GetSelMsgCount(e);
        bool bChordPending = false;
        selcmd::ForEachSelected(*this, n, byVoice, [&](CQNMsg& note) {
            if (bFailed) return;
            if (note.m_byKind == QNMSG_CHORD) {
                m_pPointedChord = &note;
                bChordPending = true;
                return;
            }
            if (note.m_byKind != QNMSG_NOTE || !bPlaceable) return;
            if (!(note.m_wFlags & QNFLAG_CHORD_MEMBER))
                m_pPointedChord = nullptr;
            else if (!bChordPending)
                return;
            CQNMsg symbol;
            symbol.m_byKind = static_cast<BYTE>(nKind);
            symbol.m_byVoice = note.m_byVoice;
            if (bMark) symbol.m_nHeadType = static_cast<short>(wMark);
            const int placed = bMark ? SetDefaultPosOfNoteMark(bBelow ? 1u : 0u, &note, &symbol)
                                     : SetDefaultPosOfSlide(bBelow, &note, &symbol);
            if (placed == 1) {
                symbol.MakeMsgCtrlPoint();
                // A mark the score cannot take (memory) fails the command.
                if (!AddMsg(&note, &symbol, 1, 1)) bFailed = true;
            }
            bChordPending = false;
        });
    }
    m_bModified = 1;
    return bFailed ? 0 : 1;
}
