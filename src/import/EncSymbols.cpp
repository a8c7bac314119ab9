// The second conversion pass of an "Ancore" import: every symbol of every MEAS record
// into the measures the structure pass built and the layout pass placed, by list:
// clefs, notes and rests, beams, ties and slurs, then every other symbol through its
// converter, and the finishing steps that need the whole score.
#include <algorithm>
#include <utility>
#include <vector>

#include "EncConvert.h"
#include "EncDoc.h"
#include "EncRecords.h"
#include "EncSymbol.h"
#include "../model/ByteOrder.h"
#include "../model/QNBlock.h"
#include "../model/QNDoc.h"
#include "../model/QNMeas.h"
#include "../model/QNMsg.h"
#include "../model/QNPage.h"
#include "../model/QNStaff.h"
#include "../model/QNSystem.h"
#include "../model/Switches.h"

namespace {

// The three connection bytes of a staff.
enum ConnectByte : int { kStart = 0, kEnd = 1, kMiddle = 2, kNone = 3 };

constexpr BYTE kJoinedBars = 0x01;

WORD Word(const BYTE* rec, WORD at) { return GetLE16(rec + at); }

// Which byte a two-bit bracket selector names: 0 middle, 1 end, 2 start, 3 none.
int BracketByte(int selector) {
    static constexpr int kBytes[4] = {kMiddle, kEnd, kStart, kNone};
    return kBytes[selector & 3];
}

void SetConnect(CQNStaff* pStaff, int which, BYTE bit) {
    if (which != kNone) pStaff->m_byBracket[which] = static_cast<BYTE>(pStaff->m_byBracket[which] | bit);
}

// The byte that carries a staff's joined bar line, kNone for none.
int JoinedBarByte(int p, int S, bool bPrev, BYTE B, BYTE PB) {
    const bool last = p == S - 1;
    if (B == 0) {
        if (!bPrev || PB == 1) return p == 0 ? kStart : kMiddle;
        if (PB == 0) return kMiddle;
        if (PB == 2) return kStart;
        return kNone;
    }
    if (!bPrev) return kNone;
    if (PB == 0) return last ? kEnd : kMiddle;
    if (S == 1) return kNone;
    return p == 0 ? kStart : (last ? kEnd : kMiddle);
}

// The measures of a symbol's staff, null when it has none there.
CQNMeas* TargetOf(CQNSystem* pSystem, const CEncSymbol* pSymbol, int m) {
    const int s = pSymbol->GetStaffIndex();
    if (s < 0 || s > 0x7FFF) return nullptr;
    return pSystem->GetMeas(static_cast<short>(s), static_cast<short>(m));
}

// The entries of a beam group that lie whole inside its data.
int GroupEntries(const CEncSymbol* pSymbol) {
    const LONG room = pSymbol->m_nDataLen - EncGroup::kHeadSize;
    if (room < EncGroup::kEntrySize) return 0;
    return std::min<int>(pSymbol->Kind(), static_cast<int>(room / EncGroup::kEntrySize));
}

// A failed pass leaves no process-wide switch in the import's manner: every later
// edit of any document would follow the import's rules.
int Refused() {
    g_bImportPlacement = 0;
    g_bTupletDelete = 1;
    return 0;
}

bool StartsTie(CQNMsg* pNote) {
    for (short k = 0; k < pNote->GetMsgNum(); ++k) {
        const CQNMsg* p = pNote->GetMsg(k);
        if (p && p->m_byKind == QNMSG_TIE && static_cast<DWORD>(p->m_lValue) == pNote->m_dwKey) return true;
    }
    return false;
}

}  // namespace

int CQNDoc::SecondConvertEncToQnc(CDialog* pProgress, CEncDoc* pEnc) {
    if (!pEnc || m_arrSystem.GetSize() == 0) return 0;
    g_bImportPlacement = 1;
    EncToQNC_StaffConnections(pEnc);
    CPtrArray ties;
    // A measure that two LINE records both name is converted once: a second pass
    // over its symbols would add every one of them again.
    std::vector<bool> converted(static_cast<size_t>(std::max(0, pEnc->m_arrMeas.GetSize())), false);
    const int nPages = pEnc->m_arrPage.GetSize();
    for (int i = 0; i < nPages; ++i) {
        EncProgress(pProgress, MulDiv(100, i, nPages), nullptr);
        CEncPage* pEncPage = pEnc->m_arrPage.GetAt(i);
        for (int l = 0; l < pEncPage->m_arrSystem.GetSize(); ++l) {
            CEncSystem* pLine = pEncPage->m_arrSystem.GetAt(l);
            const int first = Word(pLine->m_byRecord, EncLine::wStartMeasNo);
            const int count = Word(pLine->m_byRecord, EncLine::wMeasNumb);
            for (int m = first; m < first + count && m < pEnc->m_arrMeas.GetSize(); ++m) {
                if (converted[static_cast<size_t>(m)]) continue;
                converted[static_cast<size_t>(m)] = true;
                if (!EncToQNC_Measure(pEnc, pLine, m, ties)) return Refused();
            }
        }
    }
    if (!EncToQNC_NoneProcTie(pEnc, ties, 0)) return Refused();
    EncToQNC_8vab(pProgress, pEnc);
    if (!EncToQNC_LyricLines()) return Refused();
    EncToQNC_StaffNamePos_Correction(pEnc);
    g_bImportPlacement = 0;
    return 1;
}

void CQNDoc::EncToQNC_StaffConnections(CEncDoc* pEnc) {
    CQNSystem* pSystem = m_arrSystem.GetAt(0);
    short s = 0;
    const BYTE* prev = nullptr;
    for (int t = 0; t < pEnc->m_arrTrack.GetSize(); ++t) {
        const BYTE* tr = pEnc->m_arrTrack.GetAt(t)->m_byRecord;
        const int S = std::min<int>(tr[EncTrack::byStaffNum], EncTrack::kMaxStaves);
        const BYTE B = tr[EncTrack::byBreakBarLine];
        const BYTE PB = prev ? prev[EncTrack::byBreakBarLine] : 0;
        for (int p = 0; p < S; ++p, ++s) {
            CQNStaff* pStaff = pSystem->GetStaff(s);
            if (!pStaff) return;
            SetConnect(pStaff, JoinedBarByte(p, S, prev != nullptr, B, PB), kJoinedBars);
            const BYTE bracket = tr[EncTrack::byBracket + p];
            const int a = bracket & 3, b = (bracket >> 2) & 3, c = (bracket >> 4) & 3, d = (bracket >> 6) & 3;
            if (a == 1) SetConnect(pStaff, BracketByte(b), 0x02);
            if (a == 2) SetConnect(pStaff, BracketByte(b), 0x04);
            if (c == 1) SetConnect(pStaff, BracketByte(d), 0x08);
            if (c == 2) SetConnect(pStaff, BracketByte(d), 0x04);
        }
        prev = tr;
    }
}

int CQNDoc::EncToQNC_Measure(CEncDoc* pEnc, CEncSystem* pLine, int m, CPtrArray& arrTies) {
    CQNSystem* pSystem = m_arrSystem.GetAt(0);
    CEncMeas* pRecord = pEnc->m_arrMeas.GetAt(m);
    const BYTE pakArea = pRecord->m_byRecord[EncMeas::byPakArea];

    // 1. Clefs: a kind past the clef table is skipped.
    for (int i = 0; i < pRecord->m_arrClef.GetSize(); ++i) {
        CEncSymbol* s = pRecord->m_arrClef.GetAt(i);
        CQNMeas* pTarget = TargetOf(pSystem, s, m);
        if (!pTarget) break;
        if (s->Kind() <= 13) InsertNewClefMsg(pTarget, static_cast<short>(s->Kind() + 1), pakArea + s->DataWord(0));
    }
    // 2. Notes and rests in x order.
    for (int i = 0; i < pRecord->m_arrNote.GetSize(); ++i) {
        CEncSymbol* s = pRecord->m_arrNote.GetAt(i);
        CQNMeas* pTarget = TargetOf(pSystem, s, m);
        if (!pTarget) break;
        const int r = s->WhatIsSymbol() == ENC_NOTE ? EncToQNC_Note(pEnc, pRecord, s, pTarget, s->WhatIsVoice())
                                                    : EncToQNC_Rest(pEnc, pRecord, s, pTarget, s->WhatIsVoice());
        if (!r) return 0;
    }
    // 3. Beams, 4. ties and slurs.
    if (!EncToQNC_Beams(pEnc, pRecord, m)) return 0;
    if (!EncToQNC_Ties(pEnc, pRecord, m, arrTies)) return 0;
    // 5. Everything else, in reading order.
    for (int i = 0; i < pRecord->m_arrOther.GetSize(); ++i) {
        CEncSymbol* s = pRecord->m_arrOther.GetAt(i);
        CQNMeas* pTarget = TargetOf(pSystem, s, m);
        if (!pTarget) break;
        if (!EncToQNC_Other(pEnc, pLine, pRecord, s, pTarget, m)) return 0;
    }
    // 6. Tuplets of single notes; a note already under a bracket keeps it.
    g_bTupletDelete = 0;
    for (short st = 0; st < pSystem->GetStaffNum(); ++st) {
        CQNMeas* pMeas = pSystem->GetMeas(st, static_cast<short>(m));
        if (!pMeas) break;
        for (BYTE v = 1; v <= 8; ++v) {
            std::vector<short> xs;
            for (short k = 0; k < pMeas->GetMsgNum(); ++k) {
                const CQNMsg* p = pMeas->GetMsg(k);
                if (p && p->m_byKind == QNMSG_NOTE && p->m_byVoice == v && p->m_nValue != 0) xs.push_back(p->m_nX);
            }
            for (short x : xs) {
                g_wImportTupletType = 4;
                pMeas->EncMakeRangeTupletMsg(v, x, x);
            }
        }
    }
    g_bTupletDelete = 1;
    return 1;
}

int CQNDoc::EncToQNC_Beams(CEncDoc* pEnc, CEncMeas* pRecord, int m) {
    CQNSystem* pSystem = m_arrSystem.GetAt(0);
    const short ls = m_nLineSpace, half = static_cast<short>(ls / 2);
    const BYTE pakArea = pRecord->m_byRecord[EncMeas::byPakArea];
    for (int i = 0; i < pRecord->m_arrGroup.GetSize(); ++i) {
        CEncSymbol* s = pRecord->m_arrGroup.GetAt(i);
        const BYTE v = static_cast<BYTE>(s->WhatIsVoice() + 1);
        if (v > 8) continue;
        CQNMeas* pTarget = TargetOf(pSystem, s, m);
        if (!pTarget) break;
        const int n = GroupEntries(s);
        if (n == 0) continue;
        // The tuplet number style of the group: 0, 1 or 2.
        const BYTE numbers = s->m_byHead[EncSymbolHead::byParam2];
        auto entry = [&](int k, int at) { return EncGroup::kHeadSize + EncGroup::kEntrySize * k + at; };
        auto nativeX = [&](int k, int at) {
            return pTarget->AbsXToMeasX(static_cast<short>(static_cast<short>(s->DataWord(entry(k, at))) + pakArea));
        };
        CQNMsg* pBeam = nullptr;
        for (int k = 0; k < n; ++k) {
            const short xs = nativeX(k, 0), xe = nativeX(k, 2);
            if (k == 0) {
                const int staff = s->GetStaffIndex();
                const CEncTrack* pTrack = pEnc->m_arrTrack.GetAt(s->GetTrackNo());
                const int inTrack = s->GetStaffInTrack();
                // Staff bits 2 and 3 name no staff of a two-staff track: no move then.
                if (v <= 6 && pTrack->GetStaffNum() == 2 && inTrack <= 1) {
                    const int other = inTrack == 0 ? staff + 1 : staff - 1;
                    CQNMeas* pOther = pSystem->GetMeas(static_cast<short>(other), static_cast<short>(m));
                    if (pOther) pOther->NoteBelongToUpDownStaffForCrossBeam(inTrack == 0 ? 0 : 1, v, xs, xe, pTarget);
                }
                pBeam = pTarget->BindGroupByBeam(v, xs, xe, s->DataByte(entry(0, 13)) ? 2 : 1);
                if (!pBeam) break;
                pBeam->m_nY = static_cast<short>(ls - static_cast<signed char>(s->DataByte(entry(0, 4))) * half);
                pBeam->m_nCy = static_cast<short>(ls - static_cast<signed char>(s->DataByte(entry(0, 5))) * half);
                if (numbers == 1) pBeam->SetTupletType(5);
                if (numbers == 2) pBeam->SetTupletType(2);
                continue;
            }
            const BYTE flag = s->DataByte(entry(k, 8));
            if (!(flag & 0x80)) continue;
            const int count = pBeam->GetMsgNum();
            const int firstNote = s->DataByte(entry(k, 10)), lastNote = s->DataByte(entry(k, 11));
            auto child = [&](int index) { return pBeam->GetMsg(static_cast<short>(index)); };
            if (firstNote == lastNote && xs == xe) {
                // A hook on one note.
                if (firstNote <= count - 2 && child(firstNote) && child(firstNote + 1)) {
                    child(firstNote)->SetTail((flag & 0x40) ? 1 : 0);
                    child(firstNote + 1)->m_wFlags |= 0x100;
                }
            } else if (lastNote < count - 2 && child(lastNote + 1)) {
                child(lastNote + 1)->m_wFlags |= 0x100;
            }
        }
        if (s->DataByte(entry(n - 1, 9)) > 0) {
            if (numbers <= 2) g_wImportTupletType = numbers == 0 ? 4 : (numbers == 1 ? 5 : 2);
            pTarget->EncMakeRangeTupletMsg(v, nativeX(0, 0), nativeX(0, 2));
        }
    }
    return 1;
}

int CQNDoc::EncToQNC_Ties(CEncDoc* pEnc, CEncMeas* pRecord, int m, CPtrArray& arrTies) {
    CQNSystem* pSystem = m_arrSystem.GetAt(0);
    const short ls = m_nLineSpace, half = static_cast<short>(ls / 2);
    const BYTE pakArea = pRecord->m_byRecord[EncMeas::byPakArea];
    for (int i = 0; i < pRecord->m_arrTie.GetSize(); ++i) {
        CEncSymbol* s = pRecord->m_arrTie.GetAt(i);
        CQNMeas* pTarget = TargetOf(pSystem, s, m);
        if (!pTarget) break;
        const BYTE v = static_cast<BYTE>(s->WhatIsVoice() + 1);
        if (s->m_byHead[EncSymbolHead::byParam1] != 0) {
            // Continued into a later measure: tied once every measure stands. A record
            // too short to carry its measure number is dropped.
            if (s->m_nDataLen >= 8) {
                PutLE16(s->m_pData + 6, static_cast<WORD>(m));
                arrTies.Add(s);
            }
            continue;
        }
        const int c = -static_cast<signed char>(s->Kind());
        const short x1 = static_cast<short>(s->DataWord(0));
        const short x = static_cast<short>(x1 + pakArea);
        const short y = static_cast<short>(ls - static_cast<signed char>(s->DataByte(4)) * half);
        CQNMsg* pNote = pTarget->GetPointedNoteMsg(POINT{x, y}, v);
        if (pNote && (pNote->m_wFlags & 0x01)) {
            if (StartsTie(pNote)) {
                CQNMsg* pNext = pTarget->GetPointedNoteMsg(POINT{x + ls + half, y}, v);
                pNote = pNext == pNote ? nullptr : pNext;
            }
        } else if (pNote) {
            pNote = pTarget->GetPointedNoteMsg(POINT{x, static_cast<LONG>(y - half)}, v);
        }
        if (pNote && BindByTieInTool(pNote, 4 * c, 16, 4 * c > 0 ? 8 : -8, 0, 1)) continue;
        CQNMsg slur;
        slur.m_byKind = QNMSG_FREESLUR;
        slur.m_byVoice = v;
        slur.m_wLengthCode = 1;
        slur.m_nX = pTarget->AbsXToMeasX(x);
        slur.m_nY = y;
        const short width = static_cast<short>(static_cast<short>(s->DataWord(2)) - x1);
        slur.m_nCx = width;
        slur.m_nCy = 0;
        slur.m_nValue = static_cast<short>(width >> 1);
        slur.m_lValue = MulDiv(ls, c, 4);
        slur.m_dwColor = EncSymbolColour(pEnc, s);
        if (!AddMsg(pTarget, &slur, 1, 0)) return 0;
    }
    return 1;
}

int CQNDoc::EncToQNC_Other(CEncDoc* pEnc, CEncSystem* pLine, CEncMeas* pRecord, CEncSymbol* pSymbol,
                           CQNMeas* pTarget, int m) {
    const BYTE v = static_cast<BYTE>(pSymbol->WhatIsVoice() + 1);
    switch (pSymbol->WhatIsSymbol()) {
        case ENC_LYRIC: return EncToQNC_Lyric(pEnc, pLine, pRecord, pSymbol, pTarget, v);
        case ENC_CHORD: return EncToQNC_ChordSymbol(pEnc, pLine, pRecord, pSymbol, pTarget, v);
        case ENC_OTHER: break;
        default: return 1;
    }
    const BYTE k = pSymbol->Kind();
    switch (k) {
        case 25: case 26: case 27: case 28: case 44:
            return EncToQNC_Graphic(pEnc, pLine, pRecord, pSymbol, pTarget, v, m);
        case 29: return EncToQNC_Crescendo(pEnc, pLine, pRecord, pSymbol, pTarget, v, m);
        case 30: return EncToQNC_MeasText(pEnc, pLine, pRecord, pSymbol, pTarget, v, m);
        case 31: return EncToQNC_InversN(pEnc, pLine, pRecord, pSymbol, pTarget, v, m);
        case 33: return EncToQNC_PageSlur(pEnc, pLine, pRecord, pSymbol, pTarget, v, m);
        case 34: case 54: return EncToQNC_Alpegio(pEnc, pLine, pRecord, pSymbol, pTarget, v, m);
        case 36: return EncToQNC_PolyLine(pEnc, pLine, pRecord, pSymbol, pTarget, v, m);
        case 37: return EncToQNC_InversM(pEnc, pLine, pRecord, pSymbol, pTarget, v, m);
        case 48: return EncToQNC_TwoLines(pEnc, pRecord, pSymbol, pTarget, v, m);
        case 50: return EncToQNC_Metronome(pEnc, pLine, pRecord, pSymbol, pTarget, v, m);
        case 52: return EncToQNC_MidiMsg(pEnc, pLine, pRecord, pSymbol, pTarget, v, m);
        case 53: case 55: return EncToQNC_Trill(pEnc, pLine, pRecord, pSymbol, pTarget, v, m);
        case 162: return EncToQNC_Segno(pEnc, pSymbol, pTarget, v);
        case 163: return EncToQNC_RepeatMeas(pEnc, pSymbol, pTarget, v);
        case 165: return EncToQNC_Pedal(pEnc, pSymbol, pTarget, v);
        case 166: return EncToQNC_DalSegno(pEnc, pSymbol, pTarget, v);
        case 167: return EncToQNC_Cesura(pEnc, pSymbol, pTarget, v);
        case 168: return EncToQNC_Breath(pEnc, pSymbol, pTarget, v);
        case 169: return EncToQNC_Flower(pEnc, pSymbol, pTarget, v);
        case 170: case 171: return EncToQNC_Dynamic2(pEnc, pSymbol, pTarget, v);
        case 175: return EncToQNC_Slide3(pEnc, pSymbol, pTarget, v);
        case 237: return EncToQNC_Slide1(pEnc, pSymbol, pTarget, v);
        case 238: return EncToQNC_Slide2(pEnc, pSymbol, pTarget, v);
        case 239: return EncToQNC_Slide4(pEnc, pSymbol, pTarget, v);
        case 240: return EncToQNC_MarkUp(pEnc, pSymbol, pTarget, v);
        case 241: return EncToQNC_MarkDown(pEnc, pSymbol, pTarget, v);
        case 246: return EncToQNC_MarkBigDown(pEnc, pSymbol, pTarget, v);
        default: break;
    }
    if (k >= 128 && k <= 138) return EncToQNC_Dynamic1(pEnc, pSymbol, pTarget, v);
    if (k < 172 || k > 251) return 1;
    const BYTE index = EncMarkIndex(static_cast<BYTE>(k - 172));
    if (!index) return 1;
    const short ls = m_nLineSpace, half = static_cast<short>(ls / 2);
    const short dataY = static_cast<short>(pSymbol->DataWord(2));
    CQNMsg mark;
    mark.m_byKind = QNMSG_MARK;
    mark.m_byVoice = v;
    mark.m_nHeadType = index;
    mark.m_nX = pTarget->AbsXToMeasX(
        static_cast<short>(static_cast<short>(pSymbol->DataWord(0)) - GlyphSize(1, index).cx / 2));
    // This mark's glyph stands on its base line: it goes one and a half spacings lower.
    mark.m_nY = static_cast<short>((k == 205 ? 2 * ls + half : ls) - dataY * half);
    mark.m_dwColor = EncSymbolColour(pEnc, pSymbol);
    return AddMsg(pTarget, &mark, 1, 0) ? 1 : 0;
}

int CQNDoc::EncToQNC_LyricLines() {
    CQNSystem* pSystem = m_arrSystem.GetAt(0);
    for (short s = 0; s < pSystem->GetStaffNum(); ++s) {
        CQNStaff* pStaff = pSystem->GetStaff(s);
        for (LONG m = 0; m < pStaff->GetMeasNum(); ++m) {
            CQNMeas* pMeas = pStaff->GetMeas(m);
            if (!pMeas || !pMeas->m_bLyricY) continue;
            BYTE head[2 * kLyricVerses];
            for (int v = 0; v < kLyricVerses; ++v) PutLE16(head + 2 * v, static_cast<WORD>(pMeas->m_nLyricY[v]));
            if (pMeas->SetHead(sizeof head, head) != static_cast<short>(sizeof head)) return 0;
        }
    }
    // Every line lines its verses up: each slot takes the smallest value the line's
    // measures of the staff hold.
    for (short s = 0; s < pSystem->GetStaffNum(); ++s) {
        CQNStaff* pStaff = pSystem->GetStaff(s);
        for (int p = 0; p < GetPageNum(); ++p) {
            CQNPage* pPage = GetPage(static_cast<short>(p));
            for (short b = 0; b < pPage->GetBlockNum(); ++b) {
                const CQNBlock* pBlock = pPage->GetBlock(b);
                const LONG first = pBlock->m_nFirstMeas, last = first + pBlock->m_nMeasCount;
                short least[kLyricVerses];
                std::fill(std::begin(least), std::end(least), static_cast<short>(0x7FFF));
                for (LONG m = first; m < last; ++m) {
                    const CQNMeas* pMeas = pStaff->GetMeas(m);
                    if (!pMeas) break;
                    for (int v = 0; v < kLyricVerses; ++v)
                        if (pMeas->m_nLyricY[v] != kLyricYUnset) least[v] = std::min(least[v], pMeas->m_nLyricY[v]);
                }
                BYTE bytes[2 * kLyricVerses];
                for (int v = 0; v < kLyricVerses; ++v) PutLE16(bytes + 2 * v, static_cast<WORD>(least[v]));
                for (LONG m = first; m < last; ++m) {
                    CQNMeas* pMeas = pStaff->GetMeas(m);
                    if (!pMeas) break;
                    if (pMeas->m_wHeadLen == 0 || !pMeas->m_pHead) continue;
                    std::copy(bytes, bytes + std::min<int>(pMeas->m_wHeadLen, sizeof bytes), pMeas->m_pHead);
                }
            }
        }
    }
    return 1;
}
