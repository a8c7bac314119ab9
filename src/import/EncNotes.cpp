// Notes, rests and the marks above and below notes of an "Ancore" measure.
#include <cstring>
#include <new>

#include "EncConvert.h"
#include "EncDoc.h"
#include "EncRecords.h"
#include "EncSymbol.h"
#include "../model/ByteOrder.h"
#include "../model/ErrorHandling.h"
#include "../model/QNDoc.h"
#include "../model/QNMeas.h"
#include "../model/QNMsg.h"
#include "../model/QNStaff.h"
#include "../model/QNSystem.h"
#include "../model/StreamRecords.h"
#include "../model/Switches.h"

namespace {

constexpr int kNoteDataSize = 18;

// Native head style of the head shape in a note's byKind high nibble.
constexpr short kHeadStyle[16] = {1, 4, 11, 21, 2, 6, 25, 3, 5, 0, 1, 1, 1, 1, 1, 1};

// The mark table: {mark code (Ancore byKind - 172), MarkTB index}.
constexpr BYTE kMarkPairs[48][2] = {
    {0, 37},  {1, 38},  {2, 39},  {4, 25},  {5, 26},  {6, 27},  {7, 28},  {8, 31},  {9, 40},  {10, 33},
    {11, 34}, {12, 35}, {13, 42}, {14, 43}, {15, 44}, {16, 45}, {17, 46}, {18, 13}, {19, 2},  {20, 3},
    {21, 4},  {22, 9},  {23, 10}, {24, 11}, {25, 12}, {26, 1},  {27, 15}, {28, 16}, {29, 14}, {30, 14},
    {31, 16}, {32, 29}, {33, 30}, {34, 7},  {35, 8},  {36, 19}, {37, 20}, {38, 5},  {39, 6},  {40, 21},
    {41, 22}, {42, 17}, {43, 18}, {44, 23}, {45, 24}, {46, 32}, {48, 15}, {70, 41},
};

// The message kind of the seven codes that make a single glyph, 0 for other codes.
BYTE SpecialMarkKind(BYTE code) {
    switch (code) {
        case 65: return 55;
        case 66: return 56;
        case 3: return 57;
        case 67: return 58;
        case 68: return 60;
        case 69: return 61;
        case 74: return 62;
        default: return 0;
    }
}

// The note data of a symbol, zero past what the record holds.
void NoteData(const CEncSymbol* pSymbol, BYTE out[kNoteDataSize]) {
    for (int i = 0; i < kNoteDataSize; ++i) out[i] = pSymbol->DataByte(i);
}

// Fields notes and rests share: place, colour, voice, size, tuplet ratio and dots.
void PrepareNoteOrRest(CQNDoc& doc, CEncDoc* pEnc, CEncMeas* pRecord, CEncSymbol* pSymbol, CQNMeas* pTarget,
                       BYTE byVoice, CQNMsg& msg) {
    const short ls = doc.m_nLineSpace;
    const short x = static_cast<short>(pSymbol->DataWord(EncNote::wX) + pRecord->m_byRecord[EncMeas::byPakArea]);
    msg.m_nX = pTarget->AbsXToMeasX(x);
    msg.m_nY = static_cast<short>(ls - static_cast<signed char>(pSymbol->DataByte(EncNote::byY)) * (ls / 2));
    msg.m_dwColor = EncSymbolColour(pEnc, pSymbol);
    msg.m_byVoice = static_cast<BYTE>(byVoice + 1);
    msg.m_wSize = 16;
    msg.m_lValue = 0x40000;
    msg.m_wFlags = 0;
    const BYTE tuplet = pSymbol->DataByte(EncNote::byTuplet);
    msg.m_nValue = static_cast<short>(((tuplet & 0x0F) << 8) | (tuplet >> 4));
    const BYTE dots = pSymbol->DataByte(EncNote::byDot) & 0x03;
    if (dots) {
        msg.m_byDots = dots;
        msg.m_nDotGap = static_cast<short>(doc.m_CtrlTool.m_wSetting11 * (ls / 4));
    }
}

}  // namespace

BYTE EncMarkIndex(BYTE byCode) {
    for (const auto& pair : kMarkPairs)
        if (pair[0] == byCode) return pair[1];
    return 0;
}

int CQNDoc::EncToQNC_Note(CEncDoc* pEnc, CEncMeas* pRecord, CEncSymbol* pSymbol, CQNMeas* pTarget, BYTE byVoice) {
    if (byVoice > 7) return 1;
    if (!pEnc || !pRecord || !pSymbol || !pTarget || m_arrSystem.GetSize() == 0) return 1;
    const short half = static_cast<short>(m_nLineSpace / 2);
    const BYTE shape = static_cast<BYTE>(pSymbol->Kind() >> 4);
    CQNMsg note;
    note.Initialize(m_arrSystem.GetAt(0), 1);
    note.m_byKind = 1;
    note.m_byAccidental = pSymbol->DataByte(EncNote::byAccidental) & 7;
    note.m_wLengthCode = pSymbol->Kind() & 0x0F;
    note.m_nHeadType = kHeadStyle[shape];
    PrepareNoteOrRest(*this, pEnc, pRecord, pSymbol, pTarget, byVoice, note);

    m_pPointedBeam = nullptr;
    m_pPointedChord = nullptr;
    m_nAccidentalWidth = static_cast<short>((m_nLineSpace / 4) * m_CtrlTool.m_wAcciColumn);
    CQNMsg* pNote = pTarget->InsertNoteMsg(note, 0, 0);
    if (!pNote) return 1;
    CQNMsg* pChord = g_pImportJoinedChord;

    const BYTE param = pSymbol->m_byHead[EncSymbolHead::byParam1];
    pNote->m_nHeadType = kHeadStyle[shape];
    const int bGrace = (param & 0x20) ? 1 : 0;
    if (bGrace) {
        pNote->MakeGraceNote();
        pNote->m_wSize = 12;
    }
    if (param & 0x01) pNote->m_wFlags |= 0x01;
    if (param & 0x02) pNote->m_wFlags |= 0x02;

    const BYTE stem = pSymbol->DataByte(EncNote::byStmHt);
    const int dir = (stem & 0x80) ? 2 : 1;
    if (param & 0x10) {
        pNote->ChangeNoteDirection(dir, bGrace);
    } else if (pChord) {
        pChord->ChangeNoteDirection(dir, bGrace);
        pChord->ChordCtrlPointMove();
    } else {
        pNote->ChangeNoteDirection(dir, bGrace);
    }
    if (stem & 0x40) {
        const LONG len = (stem & 0x3F) * half;
        pNote->m_lNoteHeight = (stem & 0x80) ? len : -len;
    }
    pNote->m_nStemDraw = static_cast<short>(pNote->m_lNoteHeight);

    pNote->m_byAccidental = pSymbol->DataByte(EncNote::byAccidental) & 7;
    BYTE data[kNoteDataSize];
    NoteData(pSymbol, data);
    const BYTE dot = data[EncNote::byDot];
    if ((dot & EncNote::kUpMarkFlag) && !pNote->EncNoteUpToQncNoteUp(data)) return 0;
    if ((dot & EncNote::kDownMarkFlag) && !pNote->EncNoteDownToQncNoteDown(data)) return 0;

    MidiNoteData midi;
    if (pNote->m_pHead && pNote->m_wHeadLen >= MidiNoteData::kSize) midi = MidiNoteData::FromBytes(pNote->m_pHead);
    const CQNStaff* pStaff = pTarget->GetParentStaff();
    if (pStaff && pStaff->m_byLineType == 2) midi.byKey = data[EncNote::byKeyNo];
    midi.byVelocity = data[EncNote::byVelocity];
    midi.byValue2 = data[EncNote::byRelease];
    midi.dwDuration = GetLE16(data + EncNote::wDuration);
    BYTE bytes[MidiNoteData::kSize];
    midi.ToBytes(bytes);
    return pNote->SetHead(MidiNoteData::kSize, bytes) == MidiNoteData::kSize ? 1 : 0;
}

int CQNDoc::EncToQNC_Rest(CEncDoc* pEnc, CEncMeas* pRecord, CEncSymbol* pSymbol, CQNMeas* pTarget, BYTE byVoice) {
    if (byVoice > 7) return 1;
    if (!pEnc || !pRecord || !pSymbol || !pTarget || m_arrSystem.GetSize() == 0) return 1;
    if (pSymbol->Kind() == 33) {
        auto* pMsg = new (std::nothrow) CQNMsg;
        if (!pMsg) {
            ShowErrorMessage(1);
            return 0;
        }
        pMsg->Initialize(pTarget->m_pSystem, 1);
        pMsg->m_byKind = 44;
        pMsg->m_nValue = pSymbol->DataByte(5);
        const BYTE* t = pEnc->m_byTitle;
        // The file's percentage and font index are bounded: a bar wider than the
        // measure or a face past the font list would make no sense.
        int percent = static_cast<short>(GetLE16(t + 2382));
        percent = percent < 0 ? 0 : (percent > 100 ? 100 : percent);
        const int span = MulDiv(256, percent, 100);
        pMsg->m_nX = static_cast<short>((256 - span) / 2);
        pMsg->m_nCx = static_cast<short>(pMsg->m_nX + span);
        pMsg->m_nY = 16;
        pMsg->m_nCy = 16;
        LOGFONTA& lf = m_CtrlTool.m_lfFont9;
        const WORD face = GetLE16(t + 2364);
        std::memset(lf.lfFaceName, 0, sizeof lf.lfFaceName);
        if (face < pEnc->m_arrFontName.GetSize()) {
            const CString& name = pEnc->m_arrFontName.GetAt(face);
            std::strncpy(lf.lfFaceName, static_cast<LPCSTR>(name), sizeof lf.lfFaceName - 1);
        }
        const WORD style = GetLE16(t + 2368);
        lf.lfHeight = GetLE16(t + 2366) * 4 / 3;
        lf.lfWeight = (style & 0x01) ? 700 : 300;
        lf.lfItalic = (style & 0x02) ? 1 : 0;
        lf.lfUnderline = (style & 0x04) ? 1 : 0;
        BYTE head[sizeof(LOGFONTA)];
        std::memcpy(head, &lf, sizeof head);
        pMsg->m_dwColor = 0;
        if (pMsg->SetHead(static_cast<short>(sizeof head), head) != static_cast<short>(sizeof head) ||
            !pTarget->AddMsg(pMsg, 1)) {
            delete pMsg;
            return 0;
        }
        return 1;
    }
    CQNMsg rest;
    rest.Initialize(m_arrSystem.GetAt(0), 1);
    rest.m_byKind = 3;
    rest.m_wLengthCode = pSymbol->Kind();
    PrepareNoteOrRest(*this, pEnc, pRecord, pSymbol, pTarget, byVoice, rest);
    const short y = rest.m_nY;
    m_pPointedBeam = nullptr;
    m_pPointedChord = nullptr;
    CQNMsg* pRest = pTarget->InsertNoteMsg(rest, 0, 0);
    if (pRest) pRest->m_nY = static_cast<short>(rest.m_wLengthCode <= 3 ? y : y + m_nLineSpace / 2);
    return 1;
}

int CQNMsg::EncNoteUpToQncNoteUp(void* pNoteData) {
    CQNDoc* pDoc = m_pSystem ? DocOfSystem(m_pSystem) : nullptr;
    if (!pDoc || !pNoteData) return 0;
    const BYTE* d = static_cast<const BYTE*>(pNoteData);
    const BYTE code = d[EncNote::UpMark];
    const int pos = static_cast<signed char>(d[EncNote::UpMarkPos]);
    const short ls = pDoc->m_nLineSpace, half = static_cast<short>(ls / 2);
    const LONG stem = m_lNoteHeight, value = m_lValue;
    CQNMsg mark;
    mark.m_byVoice = m_byVoice;
    const BYTE kind = SpecialMarkKind(code);
    if (kind == 55 || kind == 56 || kind == 57) {
        mark.m_nX = pos >= 0 ? (stem < 0 ? half : 0) : (stem > 0 ? -half : 0);
        mark.m_nY = static_cast<short>(-(pos * half));
    } else if (kind == 58) {
        mark.m_nX = value < 0 ? half : static_cast<short>(-half);
        mark.m_nY = static_cast<short>(-(pos * half));
    } else if (kind != 0) {
        mark.m_nX = value < 0 ? half : 0;
        mark.m_nY = static_cast<short>(-(pos * half) - half);
    } else {
        const BYTE index = EncMarkIndex(code);
        if (!index) return 1;
        mark.m_byKind = 8;
        mark.m_nHeadType = index;
        mark.m_nX = static_cast<short>(ls - pDoc->GlyphSize(1, index).cx / 2 + (m_wLengthCode <= 1 ? ls / 2 : 0));
        mark.m_nY = static_cast<short>(-(pos * half) - half + (code == 48 ? half : 0));
    }
    if (kind) mark.m_byKind = kind;
    return pDoc->AddMsg(this, &mark, 1, 0) ? 1 : 0;
}

int CQNMsg::EncNoteDownToQncNoteDown(void* pNoteData) {
    CQNDoc* pDoc = m_pSystem ? DocOfSystem(m_pSystem) : nullptr;
    if (!pDoc || !pNoteData) return 0;
    const BYTE* d = static_cast<const BYTE*>(pNoteData);
    const BYTE code = d[EncNote::DownMark];
    const int pos = static_cast<signed char>(d[EncNote::DownMarkPos]);
    const short ls = pDoc->m_nLineSpace, half = static_cast<short>(ls / 2);
    const LONG value = m_lValue;
    CQNMsg mark;
    mark.m_byVoice = m_byVoice;
    const BYTE kind = SpecialMarkKind(code);
    if (kind >= 55 && kind <= 58) {
        mark.m_nX = m_wLengthCode <= 1 ? 2 : (value < 0 ? half : static_cast<short>(-half));
        mark.m_nY = static_cast<short>((pos - (code == 65 ? 2 : 1)) * half);
    } else if (kind != 0) {
        mark.m_nX = value < 0 ? half : 0;
        mark.m_nY = static_cast<short>(pos * half + half);
    } else {
        const BYTE index = EncMarkIndex(code);
        if (!index) return 1;
        mark.m_byKind = 8;
        mark.m_nHeadType = index;
        mark.m_nX = static_cast<short>(half - pDoc->GlyphSize(1, index).cx / 2 + (m_wLengthCode <= 1 ? ls / 2 : 0));
        LONG y = pos * half + half;
        if (index == 30) y += (4 * ls) / 3;
        if (index == 16) y += ls;
        mark.m_nY = static_cast<short>(y);
    }
    if (kind) mark.m_byKind = kind;
    return pDoc->AddMsg(this, &mark, 1, 0) ? 1 : 0;
}

int CQNDoc::EncToQNC_NoneProcTie(CEncDoc* pEnc, CPtrArray& arrTies, BYTE) {
    if (!pEnc || m_arrSystem.GetSize() == 0) return 1;
    CQNSystem* pSystem = m_arrSystem.GetAt(0);
    const short ls = m_nLineSpace, half = static_cast<short>(ls / 2);
    for (int i = 0; i < arrTies.GetSize(); ++i) {
        CEncSymbol* pTie = static_cast<CEncSymbol*>(arrTies.GetAt(i));
        if (!pTie) continue;
        const WORD m = pTie->DataWord(6);
        const int staff = pTie->GetStaffIndex();
        if (m >= pEnc->m_arrMeas.GetSize() || staff < 0) continue;
        CQNMeas* pTarget = pSystem->GetMeas(static_cast<short>(staff), static_cast<short>(m));
        if (!pTarget) continue;
        const BYTE* e = pEnc->m_arrMeas.GetAt(m)->m_byRecord;
        const BYTE pakArea = e[EncMeas::byPakArea];
        const BYTE v = static_cast<BYTE>(pTie->WhatIsVoice() + 1);
        const int c = -static_cast<signed char>(pTie->Kind());
        const short x1 = static_cast<short>(pTie->DataWord(0));
        const short x = static_cast<short>(x1 + pakArea);
        const short y = static_cast<short>(ls - static_cast<signed char>(pTie->DataByte(4)) * half);
        CQNMsg* pNote = pTarget->GetPointedNoteMsg(POINT{x, y}, v);
        if (!pNote) continue;
        if (pNote->m_wFlags & 0x01) {
            bool bHasTie = false;
            for (short k = 0; k < pNote->GetMsgNum() && !bHasTie; ++k)
                bHasTie = pNote->GetMsg(k) && pNote->GetMsg(k)->m_byKind == 9;
            if (bHasTie) {
                CQNMsg* pOther = pTarget->GetPointedNoteMsg(POINT{x + ls, y - ls}, v);
                pNote = pOther == pNote ? nullptr : pOther;
            }
        } else {
            pNote = pTarget->GetPointedNoteMsg(POINT{x, static_cast<LONG>(y - half)}, v);
        }
        if (pNote && BindByTieInTool(pNote, 4 * c, 16, 4 * c > 0 ? 8 : -8, 0, 1)) continue;
        // No partner to tie to: a slur that runs on to the end of the measure and into
        // the next one.
        CQNMsg slur;
        slur.m_byKind = 46;
        slur.m_byVoice = v;
        slur.m_wLengthCode = 1;
        slur.m_nX = pTarget->AbsXToMeasX(x);
        slur.m_nY = y;
        const short width =
            static_cast<short>(pTie->DataWord(2) + (GetLE16(e + EncMeas::wMeasDistance) - x1 - pakArea));
        slur.m_nCx = width;
        slur.m_nCy = 0;
        slur.m_nValue = static_cast<short>(width >> 1);
        slur.m_lValue = MulDiv(ls, c, 4);
        slur.m_dwColor = EncSymbolColour(pEnc, pTie);
        if (!AddMsg(pTarget, &slur, 1, 0)) return 0;
    }
    return 1;
}
