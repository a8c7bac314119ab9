#include "model/QNMeas.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "File.h"
#include "model/ByteOrder.h"
#include "model/QNMsg.h"
#include "model/QNStaff.h"
#include "model/QNDoc.h"
#include "model/QNSystem.h"
#include "model/StreamRecords.h"
#include "notation/PitchContext.h"
#include "notation/TimeModel.h"

namespace {

bool IsStaffType(BYTE type) { return type == QNOBJ_STAFF || type == QNOBJ_OSSIA; }

// The clef code a clef change carries.
BYTE ClefCode(const CQNMsg* pClef) { return static_cast<BYTE>(pClef->m_wLengthCode & 0xFF); }

// Kinds that keep their device place when the measure's content moves: texts, marks
// drawn over a span, lines and shapes.
bool KeepsDevicePlace(BYTE kind) {
    switch (kind) {
        case QNMSG_METRONOME:
        case QNMSG_RICHTEXT:
        case QNMSG_CODA:
        case QNMSG_ARPEGGIO:
        case QNMSG_OCTAVE:
        case QNMSG_HAIRPIN:
        case QNMSG_LINE:
        case QNMSG_TRILL:
        case QNMSG_ELLIPSE:
        case QNMSG_RECTANGLE:
        case QNMSG_ROUNDRECT:
        case QNMSG_NLINE:
        case QNMSG_BENTLINE:
            return true;
        default:
            return false;
    }
}

}  // namespace

CQNMeas::CQNMeas()
    : m_nTempo(-1),
      WholeCount(1920),
      m_nNumerator(4),
      m_nDenominator(4),
      TimeSigText{},
      m_nMeasX(0),
      m_nStaffY(0),
      m_rcMeas{0, 0, 0, 0},
      m_nSaveMeasX(0),
      m_nSaveStaffY(0),
      m_rcSaveMeas{0, 0, 0, 0},
      m_nSaveContentX(0),
      m_nSaveWidth(0),
      m_nWidth(0),
      m_byStartBar(16),
      m_byEndBar(16),
      m_byClef(1),
      m_byKeyKind(0),
      m_byKeyCount(0),
      m_byNaturalCount(0),
      m_byKeyGap(0),
      m_byTimeSigKind(0),
      m_nContentX(0),
      m_bySpare(0),
      m_byEndingType(0),
      m_byEndingPos(0),
      m_byEndingStyle(0),
      m_nEndingOffset(0),
      m_byEndingHeight(0),
      m_nEndingTextX(0),
      m_nEndingTextY(0),
      m_szEndingText{},
      m_byViewAttr(0x0F),
      m_pShadow(nullptr),
      m_bLyricY(0),
      m_bNoAutoRest(0) {
    m_pSystem = nullptr;
    m_nValue = 0;
    for (short& y : m_nLyricY) y = kLyricYUnset;
}

CQNMeas::~CQNMeas() {
    // Nothing of the document may go on naming the measure or a symbol of it. A
    // measure of no system (a drawing pass's temporary) belongs to no document.
    if (CQNDoc* pDoc = DocOfSystem(m_pSystem)) pDoc->ForgetDeleted(this);
    delete m_pShadow;
    m_pShadow = nullptr;
}

void CQNMeas::Initialize(CQNSystem* pSystem, short nType) {
    CQNObject::Initialize(pSystem, nType);
    CalcWholeCount();
}

short CQNMeas::AddMsg(CQNMsg* pMsg, unsigned char byOwned) {
    if (!pMsg) return 0;
    if (pMsg->m_byKind == QNMSG_MEASREPEAT && pMsg->m_wLengthCode == 3) m_bNoAutoRest = 1;
    if (IsRestCompMeas(nullptr)) return 0;
    if (pMsg->m_byVoice == 0) pMsg->m_byVoice = 1;
    return CQNObject::AddMsg(pMsg, byOwned, 1) == 1 ? 1 : 0;
}

void CQNMeas::CopySettings(const CQNMeas& other) {
    m_nTempo = other.m_nTempo;
    WholeCount = other.WholeCount;
    m_nNumerator = other.m_nNumerator;
    m_nDenominator = other.m_nDenominator;
    std::memcpy(TimeSigText, other.TimeSigText, sizeof TimeSigText);
    m_nMeasX = other.m_nMeasX;
    m_nStaffY = other.m_nStaffY;
    m_rcMeas = other.m_rcMeas;
    m_nWidth = other.m_nWidth;
    m_byStartBar = other.m_byStartBar;
    m_byEndBar = other.m_byEndBar;
    m_byClef = other.m_byClef;
    m_byKeyKind = other.m_byKeyKind;
    m_byKeyCount = other.m_byKeyCount;
    m_byTimeSigKind = other.m_byTimeSigKind;
}

CQNMeas& CQNMeas::operator=(const CQNMeas& other) {
    if (this == &other) return *this;
    CQNObject::operator=(other);
    CopySettings(other);
    m_bySpare = other.m_bySpare;
    return *this;
}

void CQNMeas::Copy(CQNMeas& other) {
    if (this == &other) return;
    CQNObject::Copy(other);
    CopySettings(other);
    m_bySpare = other.m_bySpare;
    BeamGroupUnits.Copy(other.BeamGroupUnits);
    delete m_pShadow;
    m_pShadow = nullptr;
    CalcWholeCount();
}

void CQNMeas::RemoveAt(short nIndex) {
    if (nIndex < 0 || nIndex >= m_arrMsgEntry.GetSize()) return;
    delete m_arrMsgEntry.GetAt(nIndex);
    m_arrMsgEntry.RemoveAt(nIndex);
}

// ---- horizontal coordinates -----------------------------------------------------------

short CQNMeas::AbsXToMeasX(short x) const {
    // Far right of a narrow measure the fraction outgrows 16 bits: it stays at the end
    // of the range instead of wrapping round into the measure.
    return static_cast<short>(std::clamp(MulDiv(x - m_nContentX, 256, m_nWidth), SHRT_MIN, SHRT_MAX));
}

short CQNMeas::MeasXToAbsX(short x) const {
    return static_cast<short>(MulDiv(x, m_nWidth, 256) + m_nContentX);
}

short CQNMeas::GetRealPosX(const CQNMsg* pMsg) const { return pMsg ? MeasXToAbsX(pMsg->m_nX) : m_nContentX; }

void CQNMsg::MinusPosCorrect(short nNewLeft, short nNewWidth) {
    if (m_nX >= 0 || !m_pParent || m_pParent->m_byObjectType != QNOBJ_MEAS) return;
    const auto* pMeas = static_cast<const CQNMeas*>(m_pParent);
    m_nX = static_cast<short>(MulDiv(pMeas->MeasXToAbsX(m_nX) - nNewLeft, 256, nNewWidth));
}

void CQNMeas::MsgPosCorrect(short nNewLeft, short nNewWidth) {
    // A measure of a pixel or none (never laid out, or squeezed by a line without room
    // for it) has no places to carry its symbols by, nor to give them: they keep their
    // own both ways. Carried through it, a free slur's end came out its distance times
    // the new width, wrapped round 16 bits, and a symbol before the content lost its
    // place, so that an undo past such a squeeze did not give back the score.
    if ((nNewWidth == m_nWidth && nNewLeft == m_nContentX) || m_nWidth <= 1 || nNewWidth <= 1) return;
    ForEachMsg(this, [&](CQNMsg* pMsg) {
        if (KeepsDevicePlace(pMsg->m_byKind)) {
            pMsg->MinusPosCorrect(nNewLeft, nNewWidth);
            pMsg->MakeMsgCtrlPoint();
        } else if (pMsg->m_byKind == QNMSG_FREESLUR) {
            // The end is a device distance from the start: carry it over in 1/256 too.
            const short nOldWidth = pMsg->m_nCx;
            const int oldEnd = MeasXToAbsX(pMsg->m_nX) + nOldWidth;
            const int endX = MulDiv(oldEnd - m_nContentX, 256, m_nWidth);
            const int newEnd = MulDiv(endX, nNewWidth, 256) + nNewLeft;
            pMsg->MinusPosCorrect(nNewLeft, nNewWidth);
            const short nWidth = static_cast<short>(newEnd - (MulDiv(pMsg->m_nX, nNewWidth, 256) + nNewLeft));
            pMsg->m_nCx = nWidth;
            // A slur without extent has no peak offset to scale.
            if (nOldWidth != 0) pMsg->m_nValue = static_cast<short>(MulDiv(pMsg->m_nValue, nWidth, nOldWidth));
            pMsg->MakeMsgCtrlPoint();
        }
    });
}

// ---- queries ------------------------------------------------------------------------------

WORD CQNMeas::IsRestCompMeas(CQNMsg* pOut) {
    // The first rhythmic symbol or multi-measure rest decides.
    const CQNMsg* pFirst = FindMsg(this, [](const CQNMsg* pMsg) {
        switch (pMsg->m_byKind) {
            case QNMSG_NOTE:
            case QNMSG_REST:
            case QNMSG_BEAM:
            case QNMSG_CHORD:
            case QNMSG_LONGREST:
                return true;
            default:
                return false;
        }
    });
    if (!pFirst || pFirst->m_byKind != QNMSG_LONGREST) return 0;
    if (pOut) {
        *pOut = *pFirst;
        pOut->m_dwKey = 0;
    }
    return static_cast<WORD>(pFirst->m_nValue);
}

void CQNMeas::DeleteEnding() {
    m_byEndingType = 0;
    m_byEndingPos = 0;
    // The pick-up bit belongs to the time signature, not to the ending: keep it.
    m_nValue = static_cast<short>(m_nValue & QNMEAS_PICKUP);
    std::memset(m_szEndingText, 0, sizeof m_szEndingText);
    DeleteAllCtrlPoints();
}

CQNStaff* CQNMeas::GetParentStaff() const {
    if (!m_pParent || !IsStaffType(m_pParent->m_byObjectType)) return nullptr;
    return static_cast<CQNStaff*>(m_pParent);
}

DWORD CQNMeas::GetEndingType() {
    CQNStaff* pStaff = GetParentStaff();
    if (!pStaff) return 0;
    const LONG index = pStaff->GetMeasIndex(this);
    if (index < 0) return 0;
    CQNSystem* pSystem = pStaff->m_pSystem;
    if (!pSystem || !CQNSystem::IsLive(pSystem)) return m_byEndingType;
    DWORD type = 0;
    for (short s = 0; s < pSystem->GetStaffNum(); ++s) {
        CQNStaff* p = pSystem->GetStaff(s);
        CQNMeas* pMeas = p ? p->GetMeas(index) : nullptr;
        if (pMeas) type |= pMeas->m_byEndingType;
    }
    return type;
}

BYTE CQNMeas::GetEndingPos() {
    CQNStaff* pStaff = GetParentStaff();
    if (!pStaff) return 0;
    const LONG index = pStaff->GetMeasIndex(this);
    if (index < 0) return 0;
    CQNSystem* pSystem = pStaff->m_pSystem;
    if (!pSystem || !CQNSystem::IsLive(pSystem)) return m_byEndingPos;
    for (short s = 0; s < pSystem->GetStaffNum(); ++s) {
        CQNStaff* p = pSystem->GetStaff(s);
        CQNMeas* pMeas = p ? p->GetMeas(index) : nullptr;
        if (pMeas && pMeas->m_byEndingPos) return pMeas->m_byEndingPos;
    }
    return 0;
}

BYTE CQNMeas::GetClefType() {
    CQNStaff* pStaff = GetParentStaff();
    if (!pStaff) return m_byClef;
    for (LONG j = pStaff->GetMeasIndex(this) - 1; j >= 0; --j) {
        CQNMeas* pMeas = pStaff->GetMeas(j);
        if (!pMeas) continue;
        CQNMsg* pBest = nullptr;
        ForEachMsg(pMeas, [&pBest](CQNMsg* pMsg) {
            // At equal x the earlier change in the list wins.
            if (pMsg->m_byKind == QNMSG_CLEF && pMsg->m_nX >= 0 && (!pBest || pMsg->m_nX > pBest->m_nX)) pBest = pMsg;
        });
        if (pBest) return ClefCode(pBest);
    }
    return m_byClef;
}

BYTE CQNMeas::GetLastClefType() {
    CQNMsg* pBest = nullptr;
    ForEachMsg(this, [&pBest](CQNMsg* pMsg) {
        // At equal x the later change in the list wins.
        if (pMsg->m_byKind == QNMSG_CLEF && pMsg->m_nX >= 0 && (!pBest || pMsg->m_nX >= pBest->m_nX)) pBest = pMsg;
    });
    return pBest ? ClefCode(pBest) : m_byClef;
}

short CQNMeas::GetStaffIndex() const {
    CQNStaff* pStaff = GetParentStaff();
    if (!pStaff || !m_pSystem || !CQNSystem::IsLive(m_pSystem)) return -1;
    for (short s = 0; s < m_pSystem->GetStaffNum(); ++s)
        if (m_pSystem->GetStaff(s) == pStaff) return s;
    return -1;
}

void CQNMeas::GetMemorySize(DWORD& n) {
    n += sizeof(CQNMeas) + 12 * static_cast<DWORD>(GetMsgNum()) + (m_pHead ? m_wHeadLen : 0);
    ForEachMsg(this, [&n](CQNMsg* pChild) { pChild->GetMemorySize(n); });
}

void CQNMeas::ChangeKeySignature(BYTE byKind, int nCount, DWORD dwFlags) {
    const BYTE byOldKind = m_byKeyKind;
    const int nOldCount = m_byKeyCount;
    m_byKeyKind = byKind;
    m_byKeyCount = static_cast<BYTE>(nCount);
    if (dwFlags & 0x10) {
        m_byViewAttr = static_cast<BYTE>((m_byViewAttr | 0x20) & ~0x02);
    } else {
        m_byViewAttr = static_cast<BYTE>((m_byViewAttr & ~0x22) | 0x02);
    }
    if (dwFlags & 0x01) {
        // The notes move with the key's tonic.
        MoveNotesToKey(byOldKind, nOldCount, dwFlags);
    } else {
        // The notes keep their pitches, spelled towards the new key's side.
        const unsigned char byMode = byKind == 2 ? 2 : 1;
        for (const DWORD k : pitch::TimeOrderCopy(*this, 0, 1)) {
            CQNMsg* p = m_pSystem && CQNSystem::IsLive(m_pSystem) ? m_pSystem->GetMsgFromMap(k) : nullptr;
            if (p && p->m_byKind == QNMSG_NOTE) p->ChangeOtherName(byMode);
        }
        UpdateNoteKeySignature(0, 0, 1, 0);
    }
    // Stems by each voice's default, and the curves and brackets that follow them.
    UpdatePos(0, 3, 0, 0);
    ForEachMsg(this, [](CQNMsg* p) {
        p->AutoAdjustTieSlur();
        p->AutoAdjustTuplet();
    });
}

// ---- old file record --------------------------------------------------------------------

short CQNMeas::Save(CFile* pFile) {
    if (!pFile) return -1;
    const short n = CQNObject::Save(pFile);
    if (n < 0) return -1;
    BYTE record[kOldMeasRecordSize];
    PutMeasSettings(record, *this, RecordForm::Old);
    pFile->Write(record, sizeof record);
    return static_cast<short>(n + kOldMeasRecordSize);
}

short CQNMeas::Load(CFile* pFile) {
    if (!pFile) return -1;
    const short n = CQNObject::Load(pFile);
    // The whole record's size is the 16-bit result: a head too long for it is refused.
    if (n <= 0 || n > 0x7FFF - kOldMeasRecordSize) return -1;
    BYTE in[kOldMeasRecordSize];
    // A record cut short, or one whose time signature cannot be timed, sets nothing
    // of the measure part.
    if (pFile->Read(in, sizeof in) != sizeof in) return -1;
    const short nNumerator = static_cast<short>(GetLE16(in + MeasSettingsLayout::kNumerator));
    const short nDenominator = static_cast<short>(GetLE16(in + MeasSettingsLayout::kDenominator));
    if (!IsValidStoredTimeSignature(in[MeasSettingsLayout::kTimeSigKind], nNumerator, nDenominator)) return -1;
    GetMeasSettings(in, *this, RecordForm::Old);
    return static_cast<short>(n + kOldMeasRecordSize);
}

short CQNMeas::CopyToBuff(unsigned char* pBuff) {
    if (!pBuff) return -1;
    const short n = CQNObject::CopyToBuff(pBuff);
    if (n < 0) return -1;
    PutMeasSettings(pBuff + n, *this, RecordForm::OldCopy);
    // A copy in a buffer carries no undo state; the shadow is owned, so free it
    // rather than lose it.
    delete m_pShadow;
    m_pShadow = nullptr;
    return static_cast<short>(n + kOldMeasRecordSize);
}
