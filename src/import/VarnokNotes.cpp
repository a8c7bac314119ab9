// The second conversion pass of a Varnok import: clefs, notes and rests (chords,
// accidentals, dots, heads, grace notes, slides), beams and lyric syllables into the
// measures the first pass made.
#include <algorithm>
#include <map>
#include <vector>

#include "EncConvert.h"
#include "VarnokPage.h"
#include "../model/ByteOrder.h"
#include "../model/QNBlock.h"
#include "../model/QNDoc.h"
#include "../model/QNMeas.h"
#include "../model/QNMsg.h"
#include "../model/QNPage.h"
#include "../model/QNStaff.h"
#include "../model/QNSystem.h"
#include "../render/DrawAdapters.h"

namespace {

// The native head style of a note-head shape code.
short HeadStyleOf(BYTE shape) {
    switch (shape) {
        case 8: return 5;
        case 9: return 4;
        case 10: case 14: return 2;
        case 11: return 6;
        case 12: case 13: return 3;
        default: return 1;
    }
}

// The native accidental: the file's 3 and 4 (double sharp, double flat) and 5
// (natural) are the engine's 4, 5 and 3.
BYTE AccidentalOf(BYTE code) {
    switch (code & 0x0F) {
        case 3: return 4;
        case 4: return 5;
        case 5: return 3;
        default: return static_cast<BYTE>(code & 0x0F);
    }
}

// The measure that holds a symbol, also when it sits in a chord or a beam.
CQNMeas* MeasOf(CQNMsg* pMsg) {
    CQNObject* p = pMsg;
    while (p && p->m_byParentType == QNOBJ_MSG) p = p->m_pParent;
    return p && p->m_byParentType == QNOBJ_MEAS ? static_cast<CQNMeas*>(p->m_pParent) : nullptr;
}

short RelX(const void* s, short nLeft) { return static_cast<short>(static_cast<const CUSymbol*>(s)->m_nX - nLeft); }

// Inserts into a measure every clef of its line (sorted by x) whose x relative to the
// line lies below the measure's right end: those of earlier measures and of its head
// set its start clef, one inside its content is a clef change there.
//
// A clef that lands in the head (x before the content start) rewrites the clef of this
// measure and of every later one up to the next clef symbol. While a pass fills the
// measures in order, the measures from this one on hold no clef symbols yet and share
// one clef, so a run of such clefs leaves them all with the last clef of the run, and a
// last clef that is the one they already have changes nothing. Inserting every one of
// them, in every measure of the line, would rewrite the rest of the staff once per
// earlier clef and measure, minutes for a page of some thousand measures. So the run is reduced to its last
// clef, and that one is left out when it changes nothing. The staff's first measure also
// sets the staff's own clef and drum channels at each insertion and takes every one.
void InsertLineClefs(CQNDoc& doc, CQNMeas& meas, bool bStaffStart, const std::vector<const CUClef*>& clefs,
                     const std::vector<short>& reach, short nLineLeft, int left, int right) {
    // The clefs taken are those before the first whose relative x reaches the limit;
    // the running maximum of their x finds it by halving, also where 16-bit x values
    // wrapped out of order.
    const auto below = [&](int limit) {
        return static_cast<size_t>(std::partition_point(reach.begin(), reach.end(), [&](short x) { return x < limit; }) -
                                   reach.begin());
    };
    const size_t end = below(right);
    size_t at = 0;
    if (!bStaffStart) {
        const size_t head = below(std::min(right, left + meas.m_nContentX));
        if (head > 0) {
            const CUClef* pLast = clefs[head - 1];
            if (pLast->GetClefType() != meas.m_byClef)
                doc.InsertNewClefMsg(&meas, pLast->GetClefType(), RelX(pLast, nLineLeft) - left);
            at = head;
        }
    }
    for (; at < end; ++at) doc.InsertNewClefMsg(&meas, clefs[at]->GetClefType(), RelX(clefs[at], nLineLeft) - left);
}

}  // namespace

int CQNDoc::SecondConvertVarnokToQnc(CDialog*, CUPage* pPage) {
    if (!pPage || !pPage->m_pStaves) return 1;
    CQNPage* pQNPage = GetPage(0);
    if (!pQNPage) return 1;
    short i = 0;
    for (const CUJoin* p = pPage->m_pStaves->GetHead(); p; p = p->m_pNext, ++i) {
        // A line whose block the first pass could not make ends the pass at the last block.
        CQNBlock* pBlock = pQNPage->GetBlock(i);
        if (!pBlock) break;
        if (pBlock->GetStaffNum() == 0) continue;
        const auto& line = *static_cast<const CUStaff*>(p);
        CQNStaff* pStaff = pBlock->GetStaff(0);
        const short left0 = line.m_nLeft;
        CPtrArray arrSorted, arrNote;
        line.GetSortedSymbols2(arrSorted, arrNote);
        // Clefs whose glyph names no clef are skipped.
        std::vector<const CUClef*> clefs;
        for (int c = 0; c < arrSorted.GetSize(); ++c)
            if (static_cast<const CUClef*>(arrSorted[c])->GetClefType()) clefs.push_back(static_cast<const CUClef*>(arrSorted[c]));
        // reach[i]: the largest x relative to the line among clefs 0 to i.
        std::vector<short> reach;
        for (const CUClef* c : clefs) reach.push_back(reach.empty() ? RelX(c, left0) : std::max(reach.back(), RelX(c, left0)));
        const LONG first = static_cast<WORD>(pBlock->m_nFirstMeas);
        for (short j = 0; j < pBlock->m_nMeasCount && j + 1 < pBlock->m_arrMeasX.GetSize(); ++j) {
            CQNMeas* pMeas = pStaff->GetMeas(first + j);
            if (!pMeas) break;
            const int left = pBlock->m_arrMeasX[j];
            const int right = pBlock->m_arrMeasX[j + 1];
            InsertLineClefs(*this, *pMeas, first + j == 0, clefs, reach, left0, left, right);
            CPtrArray arrInMeas;
            for (int n = 0; n < arrNote.GetSize(); ++n) {
                const short x = RelX(arrNote[n], left0);
                if (x <= left || x >= right) continue;
                // A note whose slide or syllables cannot be stored (memory) fails the pass.
                if (!VarnokToQNC_Note(static_cast<CUNote*>(arrNote[n]), pMeas, 0, static_cast<short>(x - left)))
                    return 0;
                arrInMeas.Add(arrNote[n]);
            }
            VarnokToQNC_BEAM(pMeas, arrInMeas, left0, static_cast<short>(left));
            // The beams came after the notes: the time order marks their members as
            // beamed (as it does whenever the measure is read back or re-timed), so
            // the measure is timed once more with every voice.
            pMeas->UpdatePlayTime(0);
            pMeas->UpdateStartTime(0, 0, 0, 0);
        }
    }
    return 1;
}

int CQNDoc::VarnokToQNC_Note(CUNote* pNote, CQNMeas* pMeas, BYTE byVoice, short x) {
    if (byVoice > 7) return 1;
    if (!pNote || !pMeas || m_arrSystem.GetSize() == 0) return 1;
    // Every chord member takes its kind, length, stem, grace and beam from the first
    // attribute item: a note without one has nothing to convert.
    const VARNOK_ATTR* pAttr = pNote->GetAttr();
    if (!pAttr) return 1;
    const short ls = m_nLineSpace;
    const short h = static_cast<short>(ls >> 1);
    CQNMsg msg;
    msg.Initialize(m_arrSystem.GetAt(0), QNOBJ_MSG);
    CQNMsg* pFirst = nullptr;
    for (int i = 0; i < pNote->m_arrPitch.GetSize(); ++i) {
        const VARNOK_PITCH* pPitch = pNote->GetPitch(i);
        const bool bNote = pAttr->byNoteFlag == 1;
        msg.m_byKind = bNote ? QNMSG_NOTE : QNMSG_REST;
        msg.m_byAccidental = AccidentalOf(pPitch->byAccidental);
        msg.m_nX = pMeas->AbsXToMeasX(x);
        msg.m_nY = static_cast<short>((-8 - pPitch->chPosition) * h);
        const short code = static_cast<signed char>(pAttr->byDuration);
        msg.m_wLengthCode = static_cast<WORD>(code);
        msg.m_byDots = pPitch->byDots;
        // A short rest hangs lower than a quarter rest at the same position.
        if (!bNote) {
            if (code == 5 || code == 6) msg.m_nY = static_cast<short>(msg.m_nY + ls);
            else if (code == 7) msg.m_nY = static_cast<short>(msg.m_nY + 2 * ls);
            else if (code == 8) msg.m_nY = static_cast<short>(msg.m_nY + 3 * ls);
        }
        msg.m_byVoice = static_cast<BYTE>(byVoice + 1);
        if (pAttr->chLimit > 8) break;
        msg.m_nHeadType = HeadStyleOf(pPitch->byHead);
        msg.ClearHead();
        msg.m_wSize = 16;
        msg.m_lValue = 0x40000;
        msg.m_wFlags = 0;
        msg.m_nDotGap = static_cast<short>(m_CtrlTool.m_wSetting17 * (ls >> 2));

        m_pPointedBeam = nullptr;
        m_pPointedChord = nullptr;
        CQNMsg* pNew = pMeas->InsertNoteMsg(msg, 0, 0);
        if (pNew) {
            if (!pFirst) pFirst = pNew;
            pNew->ChangeNoteDirection(pAttr->byStem == 1 ? 1 : 2, 0);
            pNew->m_nStemDraw = static_cast<short>(pNew->m_lNoteHeight);
            if (pPitch->byAccidental & 0xF0) pNew->m_wFlags |= 0x04;
            if (pAttr->byGrace == 1) {
                pNew->MakeGraceNote();
                pNew->m_wSize = 12;
            }
        }
        // The slide hangs on the first member; a code above 4 names no slide.
        const BYTE slide = pNote->m_bySlide;
        if (i == 0 && pNew && slide >= 1 && slide <= 4) {
            CQNMsg mark;
            mark.Initialize(m_arrSystem.GetAt(0), QNOBJ_MSG);
            mark.m_byKind = static_cast<BYTE>(slide <= 2 ? 55 : slide == 3 ? 56 : 57);
            if (SetDefaultPosOfSlide(0, pNew, &mark)) {
                if (slide == 2) mark.m_nY = 0;
                mark.MakeMsgCtrlPoint();
                mark.m_byVoice = pNew->m_byVoice;
                if (!AddMsg(pNew, &mark, 1, 1)) return 0;
            }
        }
    }
    if (pFirst && !VarnokToQNC_Lyrics(pNote, pFirst)) return 0;
    return 1;
}

int CQNDoc::VarnokToQNC_BEAM(CQNMeas* pMeas, CPtrArray& arrNotes, short nLeft, short nMeasLeft) {
    if (!pMeas) return 1;
    const short h = static_cast<short>(m_nLineSpace >> 1);
    struct End {
        short nY;       // the note's y
        short nX;       // from the measure's left
        short nOffset;  // stem length + half a line spacing
    };
    struct Entry {
        End start;
        End end;
        BYTE byDirection;
        int nNotes;
    };
    // One entry per beam number the notes carry, in number order. The numbers come
    // from the file: keyed by number, the entries are never more than the notes.
    std::map<short, Entry> entries;
    for (int i = 0; i < arrNotes.GetSize(); ++i) {
        const auto* pNote = static_cast<const CUNote*>(arrNotes[i]);
        const VARNOK_ATTR* pAttr = pNote->GetAttr();
        if (!pAttr || pAttr->byBeamed != 1 || pAttr->nBeamNumber < 1 || pNote->m_arrPitch.GetSize() == 0) continue;
        const End end{static_cast<short>((-8 - pNote->GetPitch(0)->chPosition) * h),
                      static_cast<short>(pNote->m_nX - nLeft - nMeasLeft),
                      static_cast<short>(pAttr->nStemLength + h)};
        auto at = entries.find(pAttr->nBeamNumber);
        if (at == entries.end()) {
            entries.emplace(pAttr->nBeamNumber, Entry{end, end, pAttr->byStem, 1});
        } else {
            at->second.end = end;
            ++at->second.nNotes;
        }
    }
    for (const auto& [number, e] : entries) {
        // A number on one note alone beams nothing: binding its range would only take
        // that note out of the beam that spans it.
        if (e.nNotes < 2) continue;
        // Any direction other than 1 is taken as 0: stems down, the beam below.
        const bool bUp = e.byDirection == 1;
        const short x1 = pMeas->AbsXToMeasX(e.start.nX);
        const short x2 = pMeas->AbsXToMeasX(e.end.nX);
        CQNMsg* pBeam = pMeas->BindGroupByBeam(1, x1, x2, bUp ? 1 : 2);
        if (!pBeam) continue;
        pBeam->m_nY = static_cast<short>(bUp ? e.start.nY - e.start.nOffset : e.start.nY + e.start.nOffset);
        pBeam->m_nCy = static_cast<short>(bUp ? e.end.nY - e.end.nOffset : e.end.nY + e.end.nOffset);
    }
    return 1;
}

int CQNDoc::VarnokToQNC_Lyrics(CUNote* pNote, CQNMsg* pFirst) {
    if (!pNote || !pFirst) return 0;
    CQNMeas* pMeas = MeasOf(pFirst);
    for (int i = 0; i < kLyricVerses; ++i) {
        const VARNOK_TEXT& text = pNote->m_Text[i];
        if (text.bySyllable[0] == 0) continue;
        CQNMsg lyric;
        lyric.Initialize(m_arrSystem.GetAt(0), QNOBJ_MSG);
        lyric.m_byKind = QNMSG_LYRIC;
        lyric.m_byVoice = pFirst->m_byVoice;
        lyric.m_nX = text.nX;
        lyric.m_nY = static_cast<short>(i);
        const short point = static_cast<short>(MulDiv(text.nSize, 72, 96));

        // The verse's line moves up by half the first syllable's size, once a measure.
        if (pMeas && pMeas->m_nLyricY[i] == kLyricYUnset) {
            BYTE* pLines = nullptr;
            const int len = pMeas->GetHead(pLines);
            if (pLines && len >= 2 * (i + 1))
                PutLE16(pLines + 2 * i, static_cast<WORD>(static_cast<short>(GetLE16(pLines + 2 * i)) - point / 2));
            pMeas->m_nLyricY[i] = 0;
        }

        // The stored length byte may claim more than the entry's 15 characters.
        const int n = text.SyllableLength();
        BYTE head[tagLYRICSUNIT::kSize + VarnokText::kSyllableSize] = {};
        const tagLYRICSUNIT unit{0, text.byStyle, static_cast<DWORD>(point), 0, static_cast<DWORD>(n)};
        unit.ToBytes(head);
        CopyBytes(head + tagLYRICSUNIT::kSize, text.bySyllable + 1, static_cast<DWORD>(n));
        if (!lyric.SetHead(static_cast<short>(tagLYRICSUNIT::kSize + n), head)) return 0;
        lyric.m_dwColor = RGB16ToCOLORREF(static_cast<short>(text.wRed), static_cast<short>(text.wGreen),
                                          static_cast<short>(text.wBlue));
        if (!AddMsg(pFirst, &lyric, 1, 0)) return 0;
    }
    return 1;
}
