// The structure of a system: building a score's staves, adding, inserting and
// removing staves and measures, merging another score, and the old system record.
#include <algorithm>
#include <new>
#include <vector>

#include "File.h"
#include "model/BlockArena.h"
#include "model/ByteOrder.h"
#include "model/ErrorHandling.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNStaff.h"
#include "model/CopyIdMap.h"
#include "model/QNBlock.h"
#include "model/QNDoc.h"
#include "model/QNPage.h"
#include "model/QNSystem.h"
#include "model/StreamRecords.h"
#include "notation/DrumKit.h"
#include "notation/TimeModel.h"

namespace {

// Staff types of AddStaff and InsertStaff.
constexpr short kStaffBracePair = 1001;
constexpr short kStaffNormal = 1002;
constexpr short kStaffSingleLine = 1003;
constexpr short kStaffDrum = 1004;
constexpr short kStaffDrumAlt = 1005;

constexpr BYTE kClefTreble = 1;
constexpr BYTE kClefBass = 2;
constexpr BYTE kClefPercussion = 8;
constexpr BYTE kDrumChannel = 9;

// Smallest records of the old system record, to check counts read from a file.
constexpr DWORD kMinOldMsgRecord = ObjectHeaderLayout::kRecordSize + kOldMsgRecordSize;
constexpr DWORD kMinOldStaffRecord = ObjectHeaderLayout::kRecordSize + kOldStaffRecordSize;
constexpr int kOldSystemTrailer = SystemCountsLayout::kRecordSize;

DWORD BytesLeft(const CFile* pFile) {
    const DWORD length = pFile->GetLength();
    const DWORD position = pFile->GetPosition();
    return length > position ? length - position : 0;
}

CQNStaff* NewStaff(CQNSystem* pSystem) {
    auto* pStaff = new (std::nothrow) CQNStaff;
    if (!pStaff) {
        ShowErrorMessage(1);
        return nullptr;
    }
    pStaff->Initialize(pSystem, QNOBJ_STAFF);
    pStaff->m_pParent = pSystem;
    pStaff->m_byParentType = pSystem->m_byObjectType;
    return pStaff;
}

void SetChannels(CQNStaff* pStaff, BYTE byChannel) {
    for (BYTE& c : pStaff->m_byChannel) c = byChannel;
}

// Gives a new measure a copy of the template's multi-measure rest, if it has one.
bool CopyRestComp(CQNMeas* pFrom, CQNMeas* pTo) {
    if (!pFrom->IsRestCompMeas(nullptr)) return true;
    auto* pRest = new (std::nothrow) CQNMsg;
    if (!pRest) {
        ShowErrorMessage(1);
        return false;
    }
    pFrom->IsRestCompMeas(pRest);
    if (pTo->AddMsg(pRest, 1) == 1) return true;
    // A measure left without the rest would not match its template: the staff fails.
    delete pRest;
    return pTo->IsRestCompMeas(nullptr);
}

// Measure settings a new staff takes from the template staff's measure j.
void TakeMeasSettings(CQNMeas* pTo, const CQNMeas* pFrom, bool bWholeCount) {
    pTo->m_nNumerator = pFrom->m_nNumerator;
    pTo->m_nDenominator = pFrom->m_nDenominator;
    std::copy(std::begin(pFrom->TimeSigText), std::end(pFrom->TimeSigText), pTo->TimeSigText);
    pTo->m_byViewAttr = pFrom->m_byViewAttr;
    pTo->m_byTimeSigKind = pFrom->m_byTimeSigKind;
    pTo->m_byStartBar = pFrom->m_byStartBar;
    pTo->m_byEndBar = pFrom->m_byEndBar;
    if (bWholeCount) pTo->WholeCount = pFrom->WholeCount;
    pTo->CalcWholeCount();
}

// Shapes the measures of a staff appended by AddStaff after the template T.
bool ShapeFromTemplate(CQNStaff* pStaff, CQNStaff* pTemplate, bool bWholeCount, bool bClearTemplateCross) {
    for (LONG j = 0; j < pStaff->GetMeasNum(); ++j) {
        CQNMeas* pMeas = pStaff->GetMeas(j);
        CQNMeas* pFrom = pTemplate->GetMeas(j);
        pMeas->m_byClef = pStaff->m_byClef;
        if (!pFrom) continue;
        TakeMeasSettings(pMeas, pFrom, bWholeCount);
        if (!CopyRestComp(pFrom, pMeas)) return false;
        if (bClearTemplateCross) pFrom->DeleteAllUpDownMsg(0, 1);
    }
    return true;
}

// Clears the cross-staff state that points across a newly inserted staff.
void ClearCrossAround(CQNSystem* pSystem, short nIndex) {
    CQNStaff* pAbove = pSystem->GetStaff(static_cast<short>(nIndex - 1));
    CQNStaff* pBelow = pSystem->GetStaff(static_cast<short>(nIndex + 1));
    CQNStaff* pNew = pSystem->GetStaff(nIndex);
    for (LONG j = 0; pNew && j < pNew->GetMeasNum(); ++j) {
        if (CQNMeas* p = pAbove ? pAbove->GetMeas(j) : nullptr) p->DeleteAllUpDownMsg(0, 1);
        if (CQNMeas* p = pBelow ? pBelow->GetMeas(j) : nullptr) p->DeleteAllUpDownMsg(1, 0);
    }
}

// The staff type that makes a staff like one of the given line type.
short TypeOfLineType(BYTE byLineType) {
    switch (byLineType) {
        case 1: return kStaffNormal;
        case 2: return kStaffDrum;
        case 3: return kStaffDrumAlt;
        case 4: return kStaffSingleLine;
        default: return 0;
    }
}

// The new number of a font number (matched by its low byte); 0 without a pair.
WORD MapFont(WORD wFont, const BYTE* pPairs, int nPairs) {
    const BYTE low = static_cast<BYTE>(wFont & 0xFF);
    for (int i = 0; pPairs && i < nPairs; ++i)
        if (pPairs[2 * i] == low) return pPairs[2 * i + 1];
    return 0;
}

// Rewrites the font numbers of a rich-text head block; stops at an item that runs
// past the block's end.
void RemapRichTextFonts(BYTE* pHead, int nLen, const BYTE* pPairs, int nPairs) {
    int at = 0;
    while (at < nLen) {
        const BYTE tag = pHead[at++];
        switch (tag) {
            case 1: case 4: case 9: at += 2; break;
            case 2:
                if (at + 2 > nLen) return;
                PutLE16(pHead + at, MapFont(GetLE16(pHead + at), pPairs, nPairs));
                at += 2;
                break;
            case 3: at += 1; break;
            case 5: case 7: at += 4; break;
            case 6:
                if (at + 2 > nLen) return;
                at += 2 + GetLE16(pHead + at);
                break;
            default: break;
        }
    }
}

void ShiftEntryKeys(CQNObject* pObject, DWORD dwOffset) {
    for (int i = 0; i < pObject->m_arrMsgEntry.GetSize(); ++i) {
        tagMSGENTRY* e = pObject->m_arrMsgEntry.GetAt(i);
        if (e && e->dwKey != 0) e->dwKey += dwOffset;
    }
}

// A measure moved into another map: its child keys and cross-staff keys follow; the
// time-order list is rebuilt on next use.
void ShiftMeasKeys(CQNMeas* pMeas, DWORD dwOffset) {
    ShiftEntryKeys(pMeas, dwOffset);
    for (CDWordArray* keys : {&pMeas->UpMsgArray, &pMeas->DownMsgArray})
        for (int i = 0; i < keys->GetSize(); ++i) keys->SetAt(i, keys->GetAt(i) + dwOffset);
    pMeas->NextMsgArray.RemoveAll();
}

}  // namespace

// ---- building ------------------------------------------------------------------------------------

int CQNSystem::Create(short nStaves, LONG nMeasures, unsigned char byClef, short nNumerator, short nDenominator) {
    if (!IsValidTimeSignature(nNumerator, nDenominator, TimeBase)) return 0;
    for (short s = 0; s < nStaves; ++s) {
        CQNStaff* pStaff = NewStaff(this);
        if (!pStaff) return 0;
        m_arrStaff.Add(pStaff);
        if (!pStaff->Create(nMeasures, byClef, nNumerator, nDenominator)) return 0;
    }
    if (nMeasures == 1 && GetStaffNum() > 0) GetStaff(0)->GetMeas(0)->m_byStartBar = 0;
    return 1;
}

short CQNSystem::AddMeas(LONG n) { return MeasToEveryStaff(-1, n); }

short CQNSystem::InsertMeas(LONG nIndex, LONG n) { return MeasToEveryStaff(std::max<LONG>(nIndex, 0), n); }

short CQNSystem::MeasToEveryStaff(LONG nIndex, LONG n) {
    // What each staff was given, so that a refusal on a later staff (or part-way through
    // one) takes it all back: the staves of a score never differ in measure count.
    struct Given {
        CQNStaff* pStaff;
        LONG nAt, nCount;
        CQNMeas* pLast;
        BYTE byLastBar;
    };
    std::vector<Given> given;
    given.reserve(static_cast<size_t>(GetStaffNum()));
    for (short s = 0; s < GetStaffNum(); ++s) {
        CQNStaff* pStaff = GetStaff(s);
        const LONG before = pStaff->GetMeasNum();
        CQNMeas* pLast = pStaff->GetMeas(before - 1);
        const BYTE byLastBar = pLast ? pLast->m_byEndBar : 0;
        const short r = nIndex < 0 ? pStaff->AddMeas(n, nullptr, 255) : pStaff->InsertMeas(nIndex, n, 0);
        given.push_back({pStaff, nIndex < 0 ? before : std::min(nIndex, before), pStaff->GetMeasNum() - before, pLast,
                         byLastBar});
        if (r > 0) continue;
        for (const Given& g : given) {
            if (g.nCount > 0) static_cast<void>(g.pStaff->RemoveMeas(g.nAt, g.nCount));
            if (g.pLast) g.pLast->m_byEndBar = g.byLastBar;
        }
        return r;
    }
    return static_cast<short>(n);
}

short CQNSystem::RemoveMeas(LONG nIndex, LONG n) {
    for (short s = 0; s < GetStaffNum(); ++s) {
        const short r = GetStaff(s)->RemoveMeas(nIndex, n);
        if (r < 0) return r;
    }
    return static_cast<short>(n);
}

short CQNSystem::AddStaff(short nCount, short nType) {
    if (GetStaffNum() == 0) return -1;
    CQNStaff* pTemplate = GetStaff(static_cast<short>(GetStaffNum() - 1));
    const LONG measures = GetMeasNum();
    for (short c = 0; c < nCount; ++c) {
        if (nType == kStaffBracePair) {
            CQNStaff* pair[2] = {nullptr, nullptr};
            const BYTE clefs[2] = {kClefTreble, kClefBass};
            for (int k = 0; k < 2; ++k) {
                pair[k] = NewStaff(this);
                if (!pair[k]) return -1;
                m_arrStaff.Add(pair[k]);
                if (!pair[k]->Create(measures, clefs[k], 4, 4)) return -1;
            }
            if (!ShapeFromTemplate(pair[0], pTemplate, false, true)) return -1;
            if (!ShapeFromTemplate(pair[1], pTemplate, false, false)) return -1;
            pair[0]->m_byBracket[0] |= kBraceBit;
            pair[1]->m_byBracket[1] |= kBraceBit;
            continue;
        }
        CQNStaff* pStaff = NewStaff(this);
        if (!pStaff) return -1;
        m_arrStaff.Add(pStaff);
        if (!pStaff->Create(measures, pTemplate->m_byClef, 4, 4)) return -1;
        switch (nType) {
            case kStaffNormal: pStaff->m_byLineType = 1; break;
            case kStaffSingleLine: pStaff->m_byLineType = 4; break;
            case kStaffDrum:
            case kStaffDrumAlt:
                pStaff->m_byClef = kClefPercussion;
                pStaff->m_byLineType = nType == kStaffDrum ? 2 : 3;
                if (!SetDrumHead(pStaff)) return -1;
                break;
            default: break;
        }
        if (!ShapeFromTemplate(pStaff, pTemplate, true, true)) return -1;
    }
    return GetStaffNum();
}

short CQNSystem::InsertStaff(short nIndex, short nCount, short nType, int, int) {
    // A negative index names no staff to insert before.
    if (GetStaffNum() == 0 || nIndex < 0) return -1;
    const bool bAppend = nIndex >= GetStaffNum();
    CQNStaff* pRef = GetStaff(bAppend ? static_cast<short>(GetStaffNum() - 1) : nIndex);
    const short at = bAppend ? GetStaffNum() : nIndex;

    // A staff shaped like R, with measures copied from R's settings, put in at `at`.
    auto build = [&](BYTE byClef, BYTE byLineType, bool bDrumHead, int nChannel) -> CQNStaff* {
        CQNStaff* pStaff = NewStaff(this);
        if (!pStaff) return nullptr;
        m_arrStaff.InsertAt(at, pStaff);
        pStaff->m_byClef = byClef;
        pStaff->m_byLineType = byLineType;
        SetChannels(pStaff, static_cast<BYTE>(nChannel >= 0 ? nChannel : (pRef->m_byClef == kClefPercussion ? 9 : 0)));
        if (bDrumHead && !SetDrumHead(pStaff)) return nullptr;
        for (LONG j = 0; j < pRef->GetMeasNum(); ++j) {
            auto* pMeas = new (std::nothrow) CQNMeas;
            if (!pMeas) {
                ShowErrorMessage(1);
                return nullptr;
            }
            pMeas->Initialize(this, QNOBJ_MEAS);
            pMeas->Copy(*pRef->GetMeas(j));
            pMeas->m_pSystem = this;
            pMeas->m_pParent = pStaff;
            pMeas->m_byParentType = pStaff->m_byObjectType;
            pMeas->m_byClef = byClef;
            pStaff->m_arrMeas.Add(pMeas);
            if (!CopyRestComp(pRef->GetMeas(j), pMeas)) return nullptr;
        }
        return pStaff;
    };

    for (short c = 0; c < nCount; ++c) {
        if (nType == kStaffBracePair) {
            CQNStaff* pLower = build(kClefBass, 1, false, 0);
            if (!pLower) return -1;
            ClearCrossAround(this, at);
            CQNStaff* pUpper = build(kClefTreble, 1, false, 0);
            if (!pUpper) return -1;
            pUpper->m_byBracket[0] |= kBraceBit;
            pLower->m_byBracket[1] |= kBraceBit;
            continue;
        }
        CQNStaff* pStaff = nullptr;
        switch (nType) {
            case kStaffNormal: pStaff = build(kClefTreble, 1, false, 0); break;
            case kStaffSingleLine: pStaff = build(pRef->m_byClef, 4, true, kDrumChannel); break;
            case kStaffDrum: pStaff = build(kClefPercussion, 2, true, kDrumChannel); break;
            case kStaffDrumAlt: pStaff = build(kClefPercussion, 3, true, kDrumChannel); break;
            default: pStaff = build(pRef->m_byClef, 1, false, -1); break;
        }
        if (!pStaff) return -1;
        ClearCrossAround(this, at);
    }
    return GetStaffNum();
}

short CQNSystem::RemoveStaff(short nIndex, short nCount) {
    if (nIndex < 0 || nCount < 0 || nIndex + nCount > GetStaffNum()) return -1;
    // The document whose score this is: its lines show the staves.
    CQNDoc* pDoc = m_pDoc;
    if (pDoc) {
        bool bScore = false;
        for (int i = 0; i < pDoc->m_arrSystem.GetSize() && !bScore; ++i) bScore = pDoc->m_arrSystem.GetAt(i) == this;
        if (!bScore) pDoc = nullptr;
    }
    // A staff goes only once no line shows it (CQNDoc::DeleteStaves takes it off the
    // lines first): a line left naming a freed staff would be drawn, saved and hit
    // through it. Refused, nothing deleted.
    for (short p = 0; pDoc && p < pDoc->GetPageNum(); ++p) {
        const CQNPage* pPage = pDoc->GetPage(p);
        for (short b = 0; pPage && b < pPage->GetBlockNum(); ++b) {
            const CQNBlock* pLine = pPage->GetBlock(b);
            for (short i = 0; pLine && i < nCount; ++i)
                if (pLine->GetStaffIndex(GetStaff(static_cast<short>(nIndex + i))) >= 0) return -1;
        }
    }
    // A pending undo step of single objects may name the staves (their backups, a line
    // shadow showing them): it goes before they do, as with every command that deletes
    // staves without a step of its own.
    if (pDoc && nCount > 0) pDoc->DropObjectBackups();
    for (short i = 0; i < nCount; ++i) {
        delete GetStaff(nIndex);
        m_arrStaff.RemoveAt(nIndex);
    }
    // A tie or slur of the staves gone may be named by notes of the others.
    if (nCount > 0) DropStrayReferencesInScore(*this);
    return GetStaffNum();
}

// ---- merging ------------------------------------------------------------------------------------------

namespace {

// Appends one staff of a type after the last: through the document when the system is
// its score, so that the lines and pages show the new staff too, else on the system.
// The staff takes no undo step: it is part of an import, which takes none (a step per
// staff would undo to a score with only some of the new staves).
bool AppendStaffThroughDocument(CQNSystem* pSystem, short type) {
    const short last = static_cast<short>(pSystem->GetStaffNum() - 1);
    CQNDoc* pDoc = pSystem->m_pDoc;
    if (pDoc && last >= 0 && pDoc->m_arrSystem.GetSize() > 0 && pDoc->m_arrSystem.GetAt(0) == pSystem)
        return pDoc->InsertStaves(last, 1, 0, 1, type, 5, 100, 0) == 1;
    return pSystem->InsertStaff(static_cast<short>(last + 1), 1, type, 5, 100) >= 0;
}

}  // namespace

int CQNSystem::Import(CQNSystem* pOther, const BYTE* pFontPairs, unsigned char nPairs) {
    // The other score's staves, measures and symbols may come here: the storage they
    // were loaded into is not given back with the other document.
    if (!pOther || pOther == this) return 0;
    BlockArena* pOtherArena = pOther->m_pDoc ? pOther->m_pDoc->m_Arena.Get() : nullptr;
    if (pOtherArena && (!m_pDoc || m_pDoc->m_Arena.Get() != pOtherArena)) pOtherArena->Share();
    // Every symbol of the other score moves to its key plus the offset: refuse maps
    // that would pass the key bound before anything changes.
    auto fits = [&] {
        const DWORD slots = static_cast<DWORD>(pOther->m_arrMsgMap.GetSize());
        return slots == 0 || static_cast<DWORD>(m_arrMsgMap.GetSize()) + slots - 1 <= kMaxMapKey;
    };
    if (!fits()) return 0;
    const LONG firstNew = GetMeasNum();

    // Both scores get as many staves, each new one typed like its counterpart; the
    // other score first, so that a refusal leaves this one as it was. Staves that
    // cannot be added (memory) refuse the import: a staff without its counterpart
    // would lose its measures.
    while (pOther->GetStaffNum() < GetStaffNum()) {
        const short type = TypeOfLineType(GetStaff(pOther->GetStaffNum())->m_byLineType);
        if (!AppendStaffThroughDocument(pOther, type)) return 0;
    }
    while (GetStaffNum() < pOther->GetStaffNum()) {
        const short type = TypeOfLineType(pOther->GetStaff(GetStaffNum())->m_byLineType);
        if (!AppendStaffThroughDocument(this, type)) return 0;
    }
    RemoveAllCopyIdMap();
    // The offset is taken after the staves are made equal: new staves may have
    // registered symbols (copies of multi-measure rests) in either map.
    if (!fits()) return 0;
    const DWORD offset = static_cast<DWORD>(m_arrMsgMap.GetSize());
    const DWORD otherSlots = static_cast<DWORD>(pOther->m_arrMsgMap.GetSize());

    for (DWORD j = 0; j < otherSlots; ++j) {
        CQNMsg* pMsg = pOther->GetMsgFromMap(j);
        if (!pMsg) {
            if (static_cast<DWORD>(m_arrMsgMap.GetSize()) < offset + j + 1)
                m_arrMsgMap.SetSize(static_cast<int>(offset + j + 1));
            continue;
        }
        switch (pMsg->m_byKind) {
            case QNMSG_RICHTEXT:
                if (pMsg->m_pHead) RemapRichTextFonts(pMsg->m_pHead, pMsg->m_wHeadLen, pFontPairs, nPairs);
                break;
            case QNMSG_TIE:
            case QNMSG_SLUR:
            case QNMSG_TUPLET:
                // A link without a note stays without one.
                if (pMsg->m_lValue != 0) pMsg->m_lValue += static_cast<LONG>(offset);
                if (pMsg->m_lNoteHeight != 0) pMsg->m_lNoteHeight += static_cast<LONG>(offset);
                break;
            case QNMSG_LYRIC:
                if (pMsg->m_pHead && pMsg->m_wHeadLen >= 2)
                    PutLE16(pMsg->m_pHead, MapFont(GetLE16(pMsg->m_pHead), pFontPairs, nPairs));
                break;
            default:
                break;
        }
        // fits() checked every key up to offset + otherSlots against the bound: none is refused.
        static_cast<void>(AddMsgToMap(j + offset, pMsg, 0));
        ShiftEntryKeys(pMsg, offset);
    }
    // The symbols belong to this map now.
    pOther->m_arrMsgMap.RemoveAll();
    pOther->m_arrMsgMap.Add(nullptr);
    // So do the other system's own children: its entries come here with the shifted
    // keys, as far as the list has room; an owned symbol beyond that goes.
    for (int i = 0; i < pOther->m_arrMsgEntry.GetSize(); ++i) {
        const tagMSGENTRY* e = pOther->m_arrMsgEntry.GetAt(i);
        if (!e || e->dwKey == 0) continue;
        const DWORD key = e->dwKey + offset;
        auto* pEntry = m_arrMsgEntry.GetSize() < kMaxMsgEntries ? new (std::nothrow) tagMSGENTRY(*e) : nullptr;
        if (pEntry) {
            pEntry->dwKey = key;
            m_arrMsgEntry.Add(pEntry);
        } else if (e->byOwned) {
            RemoveMsgFromMap(key);
        }
    }
    pOther->RemoveAllMsg();

    const short staves = std::min(GetStaffNum(), pOther->GetStaffNum());
    for (short s = 0; s < staves; ++s) {
        CQNStaff* pStaff = GetStaff(s);
        CQNStaff* pFrom = pOther->GetStaff(s);
        const LONG first = pStaff->GetMeasNum();
        pStaff->Import(pFrom);
        for (LONG m = first; m < pStaff->GetMeasNum(); ++m) ShiftMeasKeys(pStaff->GetMeas(m), offset);
        if (CQNMeas* pJoin = pStaff->GetMeas(firstNew - 1); pJoin && pJoin->m_byEndBar == 3) pJoin->m_byEndBar = 16;
        // The other staff's own symbols (its names) moved into this map with nothing
        // left to own them: this staff keeps its own names, so they go.
        for (int i = 0; i < pFrom->m_arrMsgEntry.GetSize(); ++i) {
            const tagMSGENTRY* e = pFrom->m_arrMsgEntry.GetAt(i);
            if (e && e->byOwned && e->dwKey != 0) RemoveMsgFromMap(e->dwKey + offset);
        }
        pFrom->RemoveAllMsg();
    }

    for (int i = 0; i < pOther->m_arrOssiaStaff.GetSize(); ++i) {
        CQNStaff* pOssia = pOther->m_arrOssiaStaff.GetAt(i);
        pOssia->m_pSystem = this;
        pOssia->m_pParent = this;
        pOssia->m_byParentType = m_byObjectType;
        ShiftEntryKeys(pOssia, offset);
        for (LONG m = 0; m < pOssia->GetMeasNum(); ++m) {
            CQNMeas* pMeas = pOssia->GetMeas(m);
            pMeas->m_pSystem = this;
            ShiftMeasKeys(pMeas, offset);
        }
        m_arrOssiaStaff.Add(pOssia);
    }
    pOther->m_arrOssiaStaff.RemoveAll();
    return 1;
}

// ---- old file record ----------------------------------------------------------------------------------

short CQNSystem::Save(CFile* pFile) {
    if (!pFile) return -1;
    for (int i = 0; i < m_arrMsgMap.GetSize(); ++i)
        if (CQNMsg* pMsg = GetMsgFromMap(static_cast<DWORD>(i))) pMsg->Save(pFile);
    const short n = CQNObject::Save(pFile);
    if (n < 0) return -1;
    BYTE trailer[kOldSystemTrailer];
    PutSystemCounts(trailer, *this, RecordForm::Old);
    pFile->Write(trailer, sizeof trailer);
    for (short s = 0; s < GetStaffNum(); ++s)
        if (GetStaff(s)->Save(pFile) < 0) return -1;
    return static_cast<short>(n + kOldSystemTrailer);
}

short CQNSystem::CopyToBuff(unsigned char* pBuff) {
    if (!pBuff) return -1;
    LONG total = 0;
    for (int i = 0; i < m_arrMsgMap.GetSize(); ++i)
        if (CQNMsg* pMsg = GetMsgFromMap(static_cast<DWORD>(i))) total += pMsg->CopyToBuff(pBuff + total);
    const short n = CQNObject::CopyToBuff(pBuff + total);
    if (n < 0) return -1;
    total += n;
    PutSystemCounts(pBuff + total, *this, RecordForm::OldCopy);
    total += kOldSystemTrailer;
    for (short s = 0; s < GetStaffNum(); ++s) {
        const short m = GetStaff(s)->CopyToBuff(pBuff + total);
        if (m < 0) return -1;
        total += m;
    }
    return static_cast<short>(total);
}

void CQNSystem::TakeSavedKeys(CQNObject& object) {
    if (m_mapFarKeys.empty()) return;
    for (int i = 0; i < object.m_arrMsgEntry.GetSize(); ++i) {
        tagMSGENTRY* e = object.m_arrMsgEntry.GetAt(i);
        const auto it = m_mapFarKeys.find(e->dwKey);
        e->dwKey = it != m_mapFarKeys.end() ? it->second : 0;
    }
}

short CQNSystem::Load(CFile* pFile) {
    if (!pFile) return -1;
    // A system that has staves is a live score: a second set of staves (and copies of
    // every symbol for them) would come beside the first. Refused, nothing read.
    if (GetStaffNum() > 0 || m_arrOssiaStaff.GetSize() > 0) return -1;
    struct OldRead {
        bool& flag;
        explicit OldRead(bool& f) : flag(f) { flag = true; }
        ~OldRead() { flag = false; }
    } oldRead(m_bOldRecordRead);
    std::vector<DWORD> placed;
    // On failure the symbols placed so far go again: nothing would own them.
    auto fail = [&]() -> short {
        for (DWORD key : placed) RemoveMsgFromMap(key);
        ReleaseKey();
        return -1;
    };
    BYTE raw[4];
    if (pFile->Read(raw, sizeof raw) != sizeof raw) return -1;
    const DWORD count = GetLE32(raw);
    if (count > BytesLeft(pFile) / kMinOldMsgRecord) return -1;
    // Saved key -> key of this map, for the whole record.
    ReleaseKey();
    for (DWORD i = 0; i < count; ++i) {
        auto* pMsg = new (std::nothrow) CQNMsg;
        if (!pMsg) {
            ShowErrorMessage(1);
            return fail();
        }
        const short n = pMsg->Load(pFile);
        const DWORD saved = pMsg->m_dwKey;
        // The map answers only for symbols of the kinds and types it holds: one it
        // would not answer for could never be freed through it again.
        pMsg->m_pSystem = this;
        if (n <= 0 || saved == 0 || saved > kMaxMapKey || !CQNMsg::IsValidFields(pMsg, this)) {
            delete pMsg;
            return fail();
        }
        // A key saved twice names the later symbol, which replaces the earlier.
        auto [it, fresh] = m_mapFarKeys.emplace(saved, 0);
        if (fresh) {
            KeepSlotZero();
            if (static_cast<DWORD>(m_arrMsgMap.GetSize()) > kMaxMapKey) {
                delete pMsg;
                return fail();
            }
            it->second = static_cast<DWORD>(m_arrMsgMap.Add(nullptr));
            placed.push_back(it->second);
        }
        // A slot of this map, checked against the bound when it was made: never refused.
        static_cast<void>(AddMsgToMap(it->second, pMsg, 0));
    }
    // The symbols' child lists and links name symbols by saved key.
    for (DWORD key : placed) {
        CQNMsg* pMsg = GetMsgFromMap(key);
        if (!pMsg) continue;
        TakeSavedKeys(*pMsg);
        if (IsLinkKind(pMsg->m_byKind)) {
            for (LONG* pLink : {&pMsg->m_lValue, &pMsg->m_lNoteHeight}) {
                const auto it = m_mapFarKeys.find(static_cast<DWORD>(*pLink));
                *pLink = it != m_mapFarKeys.end() ? static_cast<LONG>(it->second) : 0;
            }
        }
    }
    for (DWORD key : placed)
        if (CQNMsg* pMsg = GetMsgFromMap(key)) pMsg->MakeMsgCtrlPoint();
    const short n = CQNObject::Load(pFile);
    // The whole record's size is the 16-bit result: a head too long for it is refused.
    if (n <= 0 || n > 0x7FFF - kOldSystemTrailer) return fail();
    TakeSavedKeys(*this);
    BYTE trailer[kOldSystemTrailer];
    if (pFile->Read(trailer, sizeof trailer) != sizeof trailer) return fail();
    const WORD staves = GetLE16(trailer + SystemCountsLayout::kStaves);
    const auto timeBase = static_cast<LONG>(GetLE32(trailer + SystemCountsLayout::kTimeBase));
    // Every duration is a multiple of this unit: it must be a sensible positive tick count.
    if (timeBase <= 0 || timeBase > 32767) return fail();
    if (staves > BytesLeft(pFile) / kMinOldStaffRecord) return fail();
    TimeBase = timeBase;
    for (WORD s = 0; s < staves; ++s) {
        CQNStaff* pStaff = NewStaff(this);
        if (!pStaff) return fail();
        m_arrStaff.Add(pStaff);
        if (pStaff->Load(pFile) < 0) return fail();
    }
    ReleaseKey();
    // As after a stream read: a symbol no entry owns would never be freed.
    DeleteUnownedSymbols(*this);
    return static_cast<short>(n + kOldSystemTrailer);
}
