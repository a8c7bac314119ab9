#include "model/QNStaff.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "File.h"
#include "model/ByteOrder.h"
#include "model/ErrorHandling.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNSystem.h"
#include "model/StreamRecords.h"
#include "notation/TieSlur.h"
#include "notation/TimeModel.h"

namespace {

// A name taken from another staff comes with a name symbol, as a read of the staff
// gives it one. A staff its system does not list (a value a host edits before writing
// it back) makes none: the symbol would sit in the system's map without a staff there.
// Short of memory the name stays without its symbol, which the next read then makes.
void TakeNameSymbol(CQNStaff& staff) {
    if (staff.GetSelfIndex() >= 0) static_cast<void>(staff.GiveNameSymbol());
}

// A measure came in beside the same-index measures of the staves above and below:
// the notes they show on this staff are placed again.
void ReplaceNeighboursCrossNotes(const CQNMeas& meas) {
    if (CQNMeas* pUp = meas.GetUpMeas()) pUp->SetPosByUpDownStaff(0, 1, 1);
    if (CQNMeas* pDown = meas.GetDownMeas()) pDown->SetPosByUpDownStaff(1, 0, 1);
}

// Bar-line codes.
constexpr BYTE kBarNormal = 16;
constexpr BYTE kBarDouble = 4;
constexpr BYTE kBarFinal = 3;

// The plain bars a change of key may turn into a double bar; every other bar says more.
bool IsSingleBar(BYTE byBar) { return byBar == kBarNormal || byBar == 1; }

// The head block of a staff-name symbol: a count byte, then four length-prefixed names.
constexpr BYTE kStaffNameCount = 4;

// The smallest old measure record: the object header and the measure part.
constexpr DWORD kMinOldMeasRecord = ObjectHeaderLayout::kRecordSize + kOldMeasRecordSize;
// Measure indices are 16-bit throughout the engine.
constexpr DWORD kMaxMeasures = 32767;

void CopyName(char* pDst, const char* pSrc, size_t cap) {
    const size_t n = pSrc ? strnlen(pSrc, cap - 1) : 0;
    if (n) std::memcpy(pDst, pSrc, n);
    pDst[n] = 0;
}

}  // namespace

CQNStaff::CQNStaff()
    : m_byClef(1),
      m_byLineType(1),
      m_nKey(0),
      m_byLines(5),
      m_byBracket{0, 0, 0},
      m_szName{},
      m_pShadow(nullptr),
      m_byVisible(QNSTAFF_SHOW_CLEF | QNSTAFF_SHOW_KEY | QNSTAFF_SHOW_TIME | QNSTAFF_SHOW_LEFT_LINE),
      m_dwReserved1(0),
      m_dwReserved2(0) {
    m_nValue = 100;  // size in percent
    for (int v = 0; v < kStaffVoices; ++v) {
        m_byChannel[v] = 0;
        m_byVolume[v] = 127;
        m_byInstrument[v] = 1;
        m_byVoiceReserved[v] = 1;
    }
}

CQNStaff::~CQNStaff() {
    // Nothing of the document may go on naming the staff (its measures see to
    // themselves).
    if (CQNDoc* pDoc = DocOfSystem(m_pSystem)) pDoc->ForgetDeleted(this);
    DeleteAllMeas();
    delete m_pShadow;
    m_pShadow = nullptr;
}

void CQNStaff::DeleteAllMeas() {
    DeleteMeas(0, m_arrMeas.GetSize());
}

bool CQNStaff::ListedInScore() const {
    const CQNSystem* pSystem = m_pSystem;
    if (!pSystem) return false;
    for (const auto* pList : {&pSystem->m_arrStaff, &pSystem->m_arrOssiaStaff})
        for (int i = 0; i < pList->GetSize(); ++i)
            if (pList->GetAt(i) == this) return true;
    return false;
}

void CQNStaff::DeleteMeas(int nIndex, int nCount) {
    if (nCount <= 0) return;
    // A tie or slur of the measures may join a note of another staff (or of a measure of
    // this one that stays), or name one of them as its parent without their holding it:
    // it comes off the notes that stay before the measures go. Only of a staff the score
    // lists: the score's curves do not hang on an undo step's copy of a staff, and a walk
    // of the score for each copy let go of would cost an edit of a long score dearly.
    std::vector<CQNMeas*> going;
    going.reserve(static_cast<size_t>(nCount));
    for (int i = nIndex; i < nIndex + nCount; ++i) going.push_back(m_arrMeas.GetAt(i));
    if (ListedInScore()) TakeCurvesOffMeasures(going);
    for (CQNMeas* pMeas : going) delete pMeas;
    m_arrMeas.RemoveAt(nIndex, nCount);
}

CQNMeas* CQNStaff::GetMeas(LONG nIndex) const {
    if (nIndex < 0 || nIndex >= m_arrMeas.GetSize()) return nullptr;
    return m_arrMeas.GetAt(static_cast<int>(nIndex));
}

short CQNStaff::GetMeasIndex(const CQNMeas* pMeas) const {
    if (!pMeas) return -1;
    const int hint = pMeas->m_nStaffIndexHint.load(std::memory_order_relaxed);
    if (hint >= 0 && hint < m_arrMeas.GetSize() && m_arrMeas.GetAt(hint) == pMeas) return static_cast<short>(hint);
    for (int i = 0; i < m_arrMeas.GetSize(); ++i)
        if (m_arrMeas.GetAt(i) == pMeas) {
            pMeas->m_nStaffIndexHint.store(i, std::memory_order_relaxed);
            return static_cast<short>(i);
        }
    return -1;
}

short CQNStaff::GetSelfIndex() const {
    if (!m_pSystem || !CQNSystem::IsLive(m_pSystem)) return -1;
    for (short s = 0; s < m_pSystem->GetStaffNum(); ++s)
        if (m_pSystem->GetStaff(s) == this) return s;
    return -1;
}

CQNMeas* CQNStaff::NewMeas() {
    auto* pMeas = new (std::nothrow) CQNMeas;
    if (!pMeas) {
        ShowErrorMessage(1);
        return nullptr;
    }
    pMeas->Initialize(m_pSystem, QNOBJ_MEAS);
    pMeas->m_pParent = this;
    pMeas->m_byParentType = m_byObjectType;
    return pMeas;
}

// ---- building --------------------------------------------------------------------------------

int CQNStaff::Create(LONG nMeasures, unsigned char byClef, short nNumerator, short nDenominator) {
    if (!IsValidTimeSignature(nNumerator, nDenominator)) return 0;
    m_byClef = byClef;
    for (LONG i = 0; i < nMeasures; ++i) {
        CQNMeas* pMeas = NewMeas();
        if (!pMeas) return 0;
        pMeas->m_byClef = byClef;
        pMeas->m_nNumerator = nNumerator;
        pMeas->m_nDenominator = nDenominator;
        if (i == nMeasures - 1) pMeas->m_byEndBar = kBarFinal;
        pMeas->m_nContentX = 0;
        pMeas->CalcWholeCount();
        m_arrMeas.Add(pMeas);
    }
    for (int v = 0; v < kStaffVoices; ++v) {
        m_byChannel[v] = byClef == 8 ? 9 : 0;  // the percussion clef plays on the drum channel
        m_byVolume[v] = 127;
        m_byInstrument[v] = 1;
        m_byVoiceReserved[v] = 1;
    }
    return 1;
}

short CQNStaff::AddMeas(LONG nCount, CQNMeas* pTemplate, unsigned char byClef) {
    if (!pTemplate && m_arrMeas.GetSize() > 0) {
        pTemplate = m_arrMeas.GetAt(m_arrMeas.GetSize() - 1);
        if (pTemplate->m_byEndBar == kBarFinal) pTemplate->m_byEndBar = kBarNormal;
    }
    for (LONG i = 0; i < nCount; ++i) {
        CQNMeas* pMeas = NewMeas();
        if (!pMeas) return 0;
        if (pTemplate) {
            pMeas->Copy(*pTemplate);
            pMeas->m_pSystem = m_pSystem;
        }
        pMeas->m_pParent = this;
        pMeas->m_byParentType = m_byObjectType;
        if (byClef != 255) pMeas->m_byClef = byClef;
        if (i == nCount - 1) pMeas->m_byEndBar = kBarFinal;
        m_arrMeas.Add(pMeas);
        ReplaceNeighboursCrossNotes(*pMeas);
    }
    EndingCheck();
    return 1;
}

short CQNStaff::InsertMeas(LONG nIndex, LONG nCount, int) {
    const LONG size = m_arrMeas.GetSize();
    nIndex = std::clamp<LONG>(nIndex, 0, size);
    CQNMeas* pTemplate = size > 0 ? m_arrMeas.GetAt(static_cast<int>(nIndex > 0 ? nIndex - 1 : 0)) : nullptr;
    // Measures put after the last one take over the final bar.
    if (nIndex == size && size > 0 && nCount > 0 && pTemplate->m_byEndBar == kBarFinal)
        pTemplate->m_byEndBar = kBarNormal;
    for (LONG i = 0; i < nCount; ++i) {
        CQNMeas* pMeas = NewMeas();
        if (!pMeas) return 0;
        if (pTemplate) {
            pMeas->m_byClef = pTemplate->m_byClef;
            pMeas->m_nNumerator = pTemplate->m_nNumerator;
            pMeas->m_nDenominator = pTemplate->m_nDenominator;
            std::memcpy(pMeas->TimeSigText, pTemplate->TimeSigText, sizeof pMeas->TimeSigText);
            pMeas->WholeCount = pTemplate->WholeCount;
            pMeas->BeamGroupUnits.Copy(pTemplate->BeamGroupUnits);
            pMeas->m_byParentType = pTemplate->m_byParentType;
            pMeas->m_byKeyCount = pTemplate->m_byKeyCount;
            pMeas->m_byKeyKind = pTemplate->m_byKeyKind;
            pMeas->m_nTempo = pTemplate->m_nTempo;
            pMeas->m_byViewAttr = pTemplate->m_byViewAttr;
            pMeas->m_byTimeSigKind = pTemplate->m_byTimeSigKind;
        }
        m_arrMeas.InsertAt(static_cast<int>(nIndex), pMeas);
        if (CQNMeas* pNext = GetMeas(nIndex + 1)) ReplaceNeighboursCrossNotes(*pNext);
    }
    if (m_arrMeas.GetSize() > 0) {
        CQNMeas* pLast = m_arrMeas.GetAt(m_arrMeas.GetSize() - 1);
        if (pLast->m_byEndBar == kBarNormal || pLast->m_byEndBar == 1) pLast->m_byEndBar = kBarFinal;
    }
    EndingCheck();
    return 1;
}

short CQNStaff::RemoveMeas(LONG nIndex, LONG nCount) {
    const LONG size = m_arrMeas.GetSize();
    if (nIndex < 0) return -1;
    nCount = std::min(nCount, size - nIndex);
    if (nCount < 0) return -1;
    DeleteMeas(static_cast<int>(nIndex), static_cast<int>(nCount));
    if (m_arrMeas.GetSize() > 0) m_arrMeas.GetAt(m_arrMeas.GetSize() - 1)->m_byEndBar = kBarFinal;
    EndingCheck();
    return static_cast<short>(nCount);
}

// ---- visibility --------------------------------------------------------------------------------

void CQNStaff::SetVisibleBit(BYTE bit, int bOn) {
    m_byVisible = static_cast<BYTE>(bOn ? (m_byVisible | bit) : (m_byVisible & ~bit));
}
void CQNStaff::SetClefVisible(int bShow) { SetVisibleBit(QNSTAFF_SHOW_CLEF, bShow); }
void CQNStaff::SetKeySignVisible(int bShow) { SetVisibleBit(QNSTAFF_SHOW_KEY, bShow); }
void CQNStaff::SetTimeVisible(int bShow) { SetVisibleBit(QNSTAFF_SHOW_TIME, bShow); }
void CQNStaff::SetLeftLineVisible(int bShow) { SetVisibleBit(QNSTAFF_SHOW_LEFT_LINE, bShow); }

// ---- key signatures ------------------------------------------------------------------------------

void CQNStaff::SetColumnEndBar(LONG nIndex, BYTE byBar) {
    CQNMeas* pMeas = GetMeas(nIndex);
    if (!pMeas) return;
    if (m_byObjectType == QNOBJ_OSSIA || !m_pSystem || !CQNSystem::IsLive(m_pSystem)) {
        pMeas->m_byEndBar = byBar;
        return;
    }
    for (short s = 0; s < m_pSystem->GetStaffNum(); ++s) {
        CQNStaff* pStaff = m_pSystem->GetStaff(s);
        if (CQNMeas* p = pStaff ? pStaff->GetMeas(nIndex) : nullptr) p->m_byEndBar = byBar;
    }
}

void CQNStaff::ChangeKeySignature(int nFirst, int nLast, unsigned char byKind, int nCount, DWORD dwFlags) {
    if (nFirst > nLast) std::swap(nFirst, nLast);
    const int size = m_arrMeas.GetSize();
    nFirst = std::max(nFirst, 0);
    nLast = std::min(nLast, size - 1);
    if (nFirst > nLast) return;
    for (int i = nFirst; i <= nLast; ++i) m_arrMeas.GetAt(i)->ChangeKeySignature(byKind, nCount, dwFlags);
    if (!(dwFlags & 4)) return;
    // A change of key is marked by a double bar before it and after it.
    if (nFirst > 0) {
        const CQNMeas* pPrev = m_arrMeas.GetAt(nFirst - 1);
        const bool same = pPrev->m_byKeyKind == m_arrMeas.GetAt(nFirst)->m_byKeyKind;
        if (same && pPrev->m_byEndBar == kBarDouble)
            SetColumnEndBar(nFirst - 1, kBarNormal);
        else if (!same && IsSingleBar(pPrev->m_byEndBar))
            SetColumnEndBar(nFirst - 1, kBarDouble);
    }
    if (nLast < size - 1) {
        const CQNMeas* pLast = m_arrMeas.GetAt(nLast);
        const bool same = pLast->m_byKeyKind == m_arrMeas.GetAt(nLast + 1)->m_byKeyKind;
        if (same && pLast->m_byEndBar == kBarDouble)
            SetColumnEndBar(nLast, kBarNormal);
        else if (!same && IsSingleBar(pLast->m_byEndBar))  // a repeat or final bar stays
            SetColumnEndBar(nLast, kBarDouble);
    }
}

int CQNStaff::ChangeCustomKeySign(int nFirst, int nLast, CQNMsg* pKeySign, DWORD dwFlags) {
    if (!pKeySign) return 0;
    if (nFirst > nLast) std::swap(nFirst, nLast);
    const int size = m_arrMeas.GetSize();
    nFirst = std::max(nFirst, 0);
    nLast = std::min(nLast, size - 1);
    for (int i = nFirst; i <= nLast; ++i) {
        CQNMeas* pMeas = m_arrMeas.GetAt(i);
        pMeas->m_byKeyKind = 0;
        auto* pCopy = new (std::nothrow) CQNMsg;
        if (!pCopy) {
            ShowErrorMessage(1);
            return 0;
        }
        *pCopy = *pKeySign;
        pCopy->m_dwKey = 0;
        if (pMeas->AddMsg(pCopy, 1) != 1) {
            delete pCopy;
            // A multi-measure rest takes no key signature; a full list or map is a failure.
            if (!pMeas->IsRestCompMeas(nullptr)) return 0;
        } else {
            // The new symbol takes its place in the time order as a read gives it.
            SettleMeasAsRead(*pMeas);
        }
        if (!(dwFlags & 4)) m_arrMeas.GetAt(nLast)->m_byEndBar = kBarDouble;
        if (dwFlags & 0x10) {
            pMeas->m_byViewAttr = static_cast<BYTE>(pMeas->m_byViewAttr & ~0x02);
        } else {
            pMeas->m_byViewAttr = static_cast<BYTE>((pMeas->m_byViewAttr & ~0x22) | 0x02);
        }
    }
    if (nLast >= 0 && nLast == size - 1) m_arrMeas.GetAt(nLast)->m_byEndBar = kBarFinal;
    return 1;
}

// ---- endings ---------------------------------------------------------------------------------------

void CQNStaff::EndingCheck() {
    for (int i = 1; i < m_arrMeas.GetSize(); ++i) {
        CQNMeas* pPv = m_arrMeas.GetAt(i - 1);
        CQNMeas* pCu = m_arrMeas.GetAt(i);
        const BYTE pv = pPv->m_byEndingPos;
        const BYTE cu = pCu->m_byEndingPos;
        if (pv == kEndingNone || pv == kEndingSingle) {
            if (cu != kEndingStart && cu != kEndingSingle) pCu->DeleteEnding();
        } else if (pv == kEndingStart) {
            if (cu == kEndingStart || cu == kEndingNone) pPv->m_byEndingPos = kEndingSingle;
        } else if (pv == kEndingEnd) {
            if (cu == kEndingMiddle)
                pCu->m_byEndingPos = kEndingNone;
            else if (cu == kEndingEnd)
                pCu->DeleteEnding();
        } else if (pv == kEndingMiddle) {
            if (cu == kEndingNone) {
                pPv->m_byEndingPos = kEndingEnd;
            } else if (cu == kEndingStart) {
                pCu->m_byEndingPos = kEndingSingle;
            } else if (cu == kEndingSingle) {
                pPv->m_byEndingPos = kEndingNone;
                pCu->m_byEndingPos = kEndingStart;
            } else if ((cu == kEndingMiddle || cu == kEndingEnd) && i - 1 == 0) {
                pPv->DeleteEnding();
                pCu->DeleteEnding();
            }
        }
    }
}

// ---- merging and deleting ---------------------------------------------------------------------------

void CQNStaff::Import(CQNStaff* pOther) {
    if (!pOther || pOther == this) return;
    for (int i = 0; i < pOther->m_arrMeas.GetSize(); ++i) {
        CQNMeas* pMeas = pOther->m_arrMeas.GetAt(i);
        pMeas->m_pParent = this;
        pMeas->m_byParentType = m_byObjectType;
        pMeas->m_pSystem = m_pSystem;
        m_arrMeas.Add(pMeas);
    }
    // The measures are this staff's now: the other must not delete them too.
    pOther->m_arrMeas.RemoveAll();
}

void CQNStaff::DelMsg(short nVoice) {
    for (int m = 0; m < m_arrMeas.GetSize(); ++m) {
        CQNMeas* pMeas = m_arrMeas.GetAt(m);
        if (nVoice == 0) {
            pMeas->RemoveAllMsg();
            continue;
        }
        ForEachMsgAt(pMeas, [pMeas, nVoice](CQNMsg* pMsg, short i) {
            if (pMsg->m_byVoice != nVoice) return MsgWalk::Next;
            pMeas->RemoveMsgAt(i);
            return MsgWalk::Removed;
        });
    }
}

// ---- staff names ---------------------------------------------------------------------------------------

CQNMsg* CQNStaff::GetStaffNameMsg() {
    return FindMsg(this, [](const CQNMsg* pMsg) { return pMsg->m_byKind == QNMSG_STAFFNAME; });
}

void CQNStaff::GetStaffNameFromMsg(char* pszName1, char* pszName2, char* pszName3, char* pszName4, int& nValue1,
                                   int& nValue2) {
    char* names[4] = {pszName1, pszName2, pszName3, pszName4};
    for (char* p : names)
        if (p) p[0] = 0;
    nValue1 = 0;
    nValue2 = 0;
    CQNMsg* pMsg = GetStaffNameMsg();
    if (!pMsg) {
        if (pszName1) CopyName(pszName1, m_szName, sizeof m_szName);
        return;
    }
    nValue1 = pMsg->m_nHeadType;
    nValue2 = static_cast<short>(pMsg->m_wLengthCode);
    const BYTE* pHead = pMsg->m_pHead;
    int remain = pHead ? pMsg->m_wHeadLen : 0;
    // Every length is checked against what is left before a byte is read: a damaged
    // head stops at its first bad length and leaves that name and the rest empty.
    if (remain < 1) return;
    remain -= 1;  // the count byte
    if (remain < 1) return;
    int at = 1;
    for (int k = 0; k < 4; ++k) {
        const int n = pHead[at];
        if (n > kMaxStaffName) return;
        remain -= n + 1;
        if (k < 3 ? remain < 1 : remain < 0) return;
        if (names[k]) {
            std::memcpy(names[k], pHead + at + 1, static_cast<size_t>(n));
            names[k][n] = 0;
        }
        at += n + 1;
    }
}

int CQNStaff::GiveNameSymbol(bool* pMade) {
    if (m_szName[0] == '\0' || GetStaffNameMsg()) return 1;
    char name[sizeof m_szName];
    std::memcpy(name, m_szName, sizeof name);
    if (!SetStaffNameToMsg(name, "", "", "", 0, 0)) return 0;
    if (pMade) *pMade = GetStaffNameMsg() != nullptr;
    return 1;
}

int CQNStaff::SetStaffNameToMsg(const char* pszName1, const char* pszName2, const char* pszName3,
                                const char* pszName4, int nValue1, int nValue2) {
    CQNMsg* pMsg = GetStaffNameMsg();
    const bool bNew = !pMsg;
    if (bNew) {
        pMsg = new (std::nothrow) CQNMsg;
        if (!pMsg) {
            ShowErrorMessage(1);
            return 0;
        }
        pMsg->m_byKind = QNMSG_STAFFNAME;
        if (AddMsg(pMsg, 1, 1) != 1) {
            delete pMsg;
            return 0;
        }
    }
    BYTE head[1 + 4 * (1 + kMaxStaffName)];
    int at = 0;
    head[at++] = kStaffNameCount;
    for (const char* psz : {pszName1, pszName2, pszName3, pszName4}) {
        const size_t n = psz ? strnlen(psz, kMaxStaffName) : 0;
        head[at++] = static_cast<BYTE>(n);
        if (n) std::memcpy(head + at, psz, n);
        at += static_cast<int>(n);
    }
    // Names that cannot be stored leave the staff as it was: a symbol made for them goes.
    if (pMsg->SetHead(static_cast<short>(at), head) != at) {
        for (short i = 0; bNew && i < GetMsgNum(); ++i)
            if (m_arrMsgEntry.GetAt(i)->dwKey == pMsg->m_dwKey) {
                RemoveMsgAt(i);
                break;
            }
        return 0;
    }
    CopyName(m_szName, pszName1, sizeof m_szName);
    pMsg->m_nHeadType = static_cast<short>(nValue1);
    pMsg->m_wLengthCode = static_cast<WORD>(nValue2);
    return 1;
}

// ---- size, copy ----------------------------------------------------------------------------------------

void CQNStaff::GetMemorySize(DWORD& n) {
    n += 184 + 4 * static_cast<DWORD>(m_arrMeas.GetSize());
    for (int i = 0; i < m_arrMeas.GetSize(); ++i)
        if (m_arrMeas.GetAt(i)) m_arrMeas.GetAt(i)->GetMemorySize(n);
}

CQNStaff& CQNStaff::operator=(const CQNStaff& other) {
    if (this == &other) return *this;
    CQNObject::operator=(other);
    m_byClef = other.m_byClef;
    m_byLineType = other.m_byLineType;
    m_byLines = other.m_byLines;
    std::memcpy(m_szName, other.m_szName, sizeof m_szName);
    DeleteAllMeas();
    AddMeas(other.m_arrMeas.GetSize(), nullptr, 255);
    for (int i = 0; i < m_arrMeas.GetSize() && i < other.m_arrMeas.GetSize(); ++i) {
        CQNMeas* pMeas = m_arrMeas.GetAt(i);
        *pMeas = *other.m_arrMeas.GetAt(i);
        pMeas->m_pParent = this;
        pMeas->m_byParentType = m_byObjectType;
    }
    std::memcpy(m_byBracket, other.m_byBracket, sizeof m_byBracket);
    TakeNameSymbol(*this);
    return *this;
}

void CQNStaff::Copy(CQNStaff& other) {
    if (this == &other) return;
    m_byClef = other.m_byClef;
    m_byLineType = other.m_byLineType;
    m_byLines = other.m_byLines;
    std::memcpy(m_byBracket, other.m_byBracket, sizeof m_byBracket);
    std::memcpy(m_szName, other.m_szName, sizeof m_szName);
    CQNObject::Copy(other);
    TakeNameSymbol(*this);
}

// ---- old file record -------------------------------------------------------------------------------------

short CQNStaff::Save(CFile* pFile) {
    if (!pFile) return -1;
    const short n = CQNObject::Save(pFile);
    if (n < 0) return -1;
    BYTE record[kOldStaffRecordSize];
    PutStaffSettings(record, *this, RecordForm::Old);
    pFile->Write(record, sizeof record);
    for (int i = 0; i < m_arrMeas.GetSize(); ++i)
        if (m_arrMeas.GetAt(i)->Save(pFile) < 0) return -1;
    return static_cast<short>(n + kOldStaffRecordSize);
}

short CQNStaff::CopyToBuff(unsigned char* pBuff) {
    if (!pBuff) return -1;
    const short n = CQNObject::CopyToBuff(pBuff);
    if (n < 0) return -1;
    PutStaffSettings(pBuff + n, *this, RecordForm::OldCopy);
    LONG total = n + kOldStaffRecordSize;
    for (int i = 0; i < m_arrMeas.GetSize(); ++i) {
        const short m = m_arrMeas.GetAt(i)->CopyToBuff(pBuff + total);
        if (m < 0) return -1;
        total += m;
    }
    return static_cast<short>(total);
}

short CQNStaff::Load(CFile* pFile) {
    if (!pFile) return -1;
    // Into a staff of a live score that has measures the record's measures would come
    // as a second run of them: refused, nothing read (see CQNSystem::TakesOldRecordLive).
    if (GetMeasNum() > 0 && m_pSystem && CQNSystem::TakesOldRecordLive(m_pSystem)) return -1;
    const short n = CQNObject::Load(pFile);
    // The whole record's size is the 16-bit result: a head too long for it is refused.
    if (n <= 0 || n > 0x7FFF - kOldStaffRecordSize) return -1;
    BYTE in[kOldStaffRecordSize];
    if (pFile->Read(in, sizeof in) != sizeof in) return -1;
    // The count comes from the file: it must fit what is left of it.
    const DWORD count = GetLE32(in + StaffSettingsLayout::kMeasCount);
    const DWORD length = pFile->GetLength();
    const DWORD position = pFile->GetPosition();
    const DWORD left = length > position ? length - position : 0;
    if (count > kMaxMeasures || count > left / kMinOldMeasRecord) return -1;
    GetStaffSettings(in, *this, RecordForm::Old);
    // Within a system's old record the saved keys become the map's before the name is
    // looked up.
    const bool bLive = m_pSystem && CQNSystem::IsLive(m_pSystem);
    if (bLive) m_pSystem->TakeSavedKeys(*this);
    if (!GetStaffNameMsg()) {
        char name[sizeof m_szName];
        std::memcpy(name, m_szName, sizeof name);
        if (!SetStaffNameToMsg(name, "", "", "", 0, 0)) return 0;
    }
    for (DWORD i = 0; i < count; ++i) {
        CQNMeas* pMeas = NewMeas();
        if (!pMeas) return 0;
        m_arrMeas.Add(pMeas);
        if (pMeas->Load(pFile) < 0) return -1;
        if (bLive) m_pSystem->TakeSavedKeys(*pMeas);
    }
    return static_cast<short>(n + kOldStaffRecordSize);
}
