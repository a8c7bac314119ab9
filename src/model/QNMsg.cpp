#include "model/QNMsg.h"

#include <cstring>

#include "File.h"
#include "model/BlockArena.h"
#include "model/BlockPool.h"
#include "model/ByteOrder.h"
#include "model/QNDoc.h"
#include "model/PointerSet.h"
#include "model/QNMeas.h"
#include "model/QNSystem.h"
#include "model/RecordLayout.h"

namespace {

// Symbols alive in the process. The map keeps its slots cleared when a symbol is
// deleted; this set also guards against a symbol deleted behind the map's back, so
// that a stale slot is recognised without ever reading freed memory. A symbol of the
// pool is known alive by its block; the set holds the others (on the stack, of a
// derived kind, or every symbol in a build without pools). Never destroyed: a
// document a host holds until the process ends is deleted after this set would be.
PointerSet& LiveMsgs() {
    static PointerSet* msgs = new PointerSet;
    return *msgs;
}

BlockPool& MsgPool() {
    static BlockPool* pool = new BlockPool(sizeof(CQNMsg));
    return *pool;
}

// The block operator new handed out last: the symbol constructed next in it is known to
// be a pool's without asking the pool.
const void* g_pNewBlock = nullptr;

// Whether p is a symbol's block in use, of the engine's pool or of an arena.
bool IsPoolSymbol(const void* p) {
    BlockPool* pool = BlockPool::Of(p);
    if (!pool) return false;
    if (pool == &MsgPool()) return pool->IsInUse(p);
    const auto* arena = static_cast<const BlockArena*>(pool->Arena());
    return arena && arena->IsSymbolPool(pool) && pool->IsInUse(p);
}

}  // namespace

void MidiNoteData::ToBytes(BYTE out[kSize]) const {
    out[0] = byKey;
    out[1] = byVelocity;
    out[2] = byValue2;
    out[3] = byVoice;
    PutLE32(out + 4, dwDuration);
    PutLE32(out + 8, static_cast<DWORD>(lOffset));
}

MidiNoteData MidiNoteData::FromBytes(const BYTE in[kSize]) {
    MidiNoteData d;
    d.byKey = in[0];
    d.byVelocity = in[1];
    d.byValue2 = in[2];
    d.byVoice = in[3];
    d.dwDuration = GetLE32(in + 4);
    d.lOffset = static_cast<LONG>(GetLE32(in + 8));
    return d;
}

// ---- construction ------------------------------------------------------------------

CQNMsg::CQNMsg()
    : m_dwColor(0),
      m_nX(0),
      m_nY(0),
      m_nCx(0),
      m_nCy(0),
      m_nSaveX(0),
      m_nSaveY(0),
      m_nSaveCx(0),
      m_nSaveCy(0),
      m_lSaveNoteHeight(0),
      m_nSaveAcciGap(0),
      m_nSaveDotGap(0),
      m_nSaveValue(0),
      m_lSaveValue(0),
      m_wSize(16),
      m_nSecondTime(0),
      m_nHeadType(0),
      m_wLengthCode(0),
      m_nStemDraw(0),
      m_nMarkGap(0),
      m_nDotGap(4),
      m_nAcciGap(3),
      m_byKind(0),
      m_byVoice(0),
      m_nPlayTime(0),
      m_nStartTime(0),
      m_wFlags(0),
      m_lNoteHeight(0),
      m_dwHostData(0),
      m_byMark1(0),
      m_byMark2(0),
      m_byAccidental(0),
      m_byDots(0),
      m_byParen(0) {
    m_lValue = 0;
    m_nValue = 0;
    if (this == g_pNewBlock)
        g_pNewBlock = nullptr;
    else if (!IsPoolSymbol(this))
        LiveMsgs().Insert(this);
}

CQNMsg::CQNMsg(CQNObject* pParent) : CQNMsg() {
    if (!pParent) return;
    Initialize(pParent->m_pSystem, QNOBJ_MSG);
    m_pParent = pParent;
    m_byParentType = pParent->m_byObjectType;
}

CQNMsg::CQNMsg(CQNMeas* pMeas, tagPOINT pt, short nKind, unsigned short wHeadType, unsigned short wLengthAndDots,
               unsigned char byVoice, DWORD dwColor, LONG lNoteHeight, unsigned short wTupletRatio,
               LONG lTupletField)
    : CQNMsg() {
    if (pMeas) {
        m_pSystem = pMeas->m_pSystem;
        m_pParent = pMeas;
    }
    m_byParentType = QNOBJ_MEAS;
    m_nX = static_cast<short>(pt.x);
    m_nY = static_cast<short>(pt.y);
    m_byKind = static_cast<BYTE>(nKind);
    m_nHeadType = static_cast<short>(wHeadType);
    m_wLengthCode = static_cast<WORD>(wLengthAndDots & 0xFF);
    m_byDots = static_cast<BYTE>(wLengthAndDots >> 8);
    m_byVoice = byVoice;
    m_dwColor = dwColor;
    m_nMarkGap = 3;
    m_nDotGap = 4;
    m_nAcciGap = 0;
    if (m_byKind == QNMSG_NOTE) {
        m_lNoteHeight = lNoteHeight;
        m_nValue = static_cast<short>(wTupletRatio);
        m_lValue = lTupletField;
        // Short notes need a longer stem for their flags, whichever side it is on.
        const int code = m_wLengthCode;
        if (code >= 6 && code <= 8) m_lNoteHeight += 4 * code - 20;
    } else if (m_byKind == QNMSG_REST) {
        m_lNoteHeight = 0;
        m_nValue = static_cast<short>(wTupletRatio);
        m_lValue = lTupletField;
    }
    CalcPlayTime();
}

CQNMsg::CQNMsg(CQNMsg* pSource) : CQNMsg() {
    if (!pSource) return;
    m_dwColor = pSource->m_dwColor;
    m_nX = pSource->m_nX;
    m_nY = pSource->m_nY;
    m_nCx = pSource->m_nCx;
    m_nCy = pSource->m_nCy;
    m_byKind = pSource->m_byKind;
    m_pParent = pSource->m_pParent;
    m_pSystem = pSource->m_pSystem;
    m_byParentType = QNOBJ_MEAS;
    m_lNoteHeight = pSource->m_lNoteHeight;
    m_nValue = pSource->m_nValue;
    m_lValue = pSource->m_lValue;
    m_nHeadType = pSource->m_nHeadType;
    m_wLengthCode = pSource->m_wLengthCode;
    m_byVoice = pSource->m_byVoice;
    m_nSecondTime = pSource->m_nSecondTime;
    m_wFlags = pSource->m_wFlags;
    m_byMark1 = pSource->m_byMark1;
    m_byMark2 = pSource->m_byMark2;
    m_byAccidental = pSource->m_byAccidental;
    m_byDots = pSource->m_byDots;
    m_dwHostData = pSource->m_dwHostData;
    m_nStemDraw = pSource->m_nStemDraw;
    m_nMarkGap = pSource->m_nMarkGap;
    m_nDotGap = pSource->m_nDotGap;
    m_nAcciGap = pSource->m_nAcciGap;
    m_nPlayTime = pSource->GetPlayTime();
}

CQNMsg::~CQNMsg() {
    // Remove the owned children while this symbol is still whole, then make sure the
    // map no longer names it.
    RemoveAllMsg();
    if (m_pSlotSystem && CQNSystem::IsLive(m_pSlotSystem)) {
        const LONG key = static_cast<LONG>(m_dwSlot);
        if (key > 0 && key <= m_pSlotSystem->m_arrMsgMap.GetUpperBound() &&
            m_pSlotSystem->m_arrMsgMap.GetAt(key) == this)
            m_pSlotSystem->m_arrMsgMap.SetAt(key, nullptr);
    }
    if (!IsPoolSymbol(this)) LiveMsgs().Erase(this);
}

void* CQNMsg::operator new(size_t n, const std::nothrow_t&) noexcept {
    if (n != sizeof(CQNMsg)) return ::operator new(n, std::nothrow);
    BlockArena* arena = BlockArena::Current();
    void* p = arena ? arena->AllocateSymbol() : MsgPool().Allocate();
    // Heap blocks (the sanitizer build) are not a pool's: their symbols are listed.
    if (KESTRUNE_BLOCK_POOLS || arena) g_pNewBlock = p;
    return p;
}

void* CQNMsg::operator new(size_t n) {
    if (void* p = operator new(n, std::nothrow)) return p;
    throw std::bad_alloc();
}

void CQNMsg::operator delete(void* p, size_t n) noexcept {
    if (n != sizeof(CQNMsg))
        ::operator delete(p);
    else if (BlockPool* pool = BlockPool::Of(p))
        pool->Free(p);
    else
        MsgPool().Free(p);
}

void CQNMsg::operator delete(void* p, const std::nothrow_t&) noexcept { operator delete(p, sizeof(CQNMsg)); }

CQNMsg& CQNMsg::operator=(const CQNMsg& other) {
    if (this == &other) return *this;
    CQNObject::operator=(other);
    m_dwColor = other.m_dwColor;
    m_nX = other.m_nX;
    m_nY = other.m_nY;
    m_nCx = other.m_nCx;
    m_nCy = other.m_nCy;
    m_byParen = other.m_byParen;
    m_wSize = other.m_wSize;
    m_byKind = other.m_byKind;
    m_nHeadType = other.m_nHeadType;
    m_wLengthCode = other.m_wLengthCode;
    m_byVoice = other.m_byVoice;
    m_nSecondTime = other.m_nSecondTime;
    m_wFlags = other.m_wFlags;
    m_lNoteHeight = other.m_lNoteHeight;
    m_dwKey = other.m_dwKey;
    m_nPlayTime = other.m_nPlayTime;
    m_nStartTime = other.m_nStartTime;
    m_byMark1 = other.m_byMark1;
    m_byMark2 = other.m_byMark2;
    m_byAccidental = other.m_byAccidental;
    m_byDots = other.m_byDots;
    m_nStemDraw = other.m_nStemDraw;
    m_nMarkGap = other.m_nMarkGap;
    m_nDotGap = other.m_nDotGap;
    m_nAcciGap = other.m_nAcciGap;
    return *this;
}

// ---- children ------------------------------------------------------------------------

short CQNMsg::GetSortedIndex(CQNMsg* pMsg) {
    if (!pMsg || pMsg->m_byVoice != m_byVoice) return -1;
    bool bSameNote = false;
    const short nAt = ForEachMsgAt(this, [pMsg, &bSameNote](const CQNMsg* pMember, short) {
        bSameNote = pMember->m_byKind == QNMSG_NOTE && pMsg->m_byKind == QNMSG_NOTE && pMember->m_nX == pMsg->m_nX &&
                    pMember->m_nY == pMsg->m_nY;
        const bool bAfter =
            pMember->m_nX > pMsg->m_nX || (pMember->m_nX == pMsg->m_nX && pMember->m_nY < pMsg->m_nY);
        return bSameNote || bAfter ? MsgWalk::Stop : MsgWalk::Next;
    });
    if (bSameNote) return -1;
    return nAt >= 0 ? nAt : GetMsgNum();
}

void CQNMsg::RemoveAt(short nIndex) {
    if (nIndex < 0 || nIndex >= m_arrMsgEntry.GetSize()) return;
    delete m_arrMsgEntry.GetAt(nIndex);
    m_arrMsgEntry.RemoveAt(nIndex);
}

void CQNMsg::ChangeParent(CQNObject* pParent) {
    m_pParent = pParent;
    if (m_byKind != QNMSG_BEAM && m_byKind != QNMSG_CHORD) return;
    // Members nest two levels in a score; a container listed inside itself (damaged
    // data) is not followed, and the walk's depth bound ends any longer circle.
    ForEachMsgAt(this, [this, pParent](CQNMsg* pMember, short i) {
        if (pMember == this) return MsgWalk::Next;
        if (pMember->m_byKind == QNMSG_CHORD && pMember->GetMsgNum() == 0) {
            RemoveMsgAt(i);
            return MsgWalk::Removed;
        }
        if (!IsRhythmicKind(pMember->m_byKind)) return MsgWalk::Next;
        pMember->m_byParentType = QNOBJ_MEAS;
        pMember->ChangeParent(pParent);
        return MsgWalk::Next;
    });
}

short CQNMsg::AddMsg(CQNMsg* pMsg, unsigned char byOwned, int bParent) {
    const short index = GetSortedIndex(pMsg);
    if (index < 0) return -1;
    return InsertMsg(index, pMsg, byOwned, bParent);
}

// ---- validity ----------------------------------------------------------------------

size_t CQNMsg::LiveCount() { return MsgPool().InUse() + BlockArena::AllSymbolsInUse() + LiveMsgs().Size(); }

int CQNMsg::IsValidMsg(const CQNMsg* pMsg, CQNSystem* pSystem) {
    if (!pMsg || !(IsPoolSymbol(pMsg) || LiveMsgs().Contains(pMsg))) return 0;
    return IsValidFields(pMsg, pSystem);
}

int CQNMsg::IsValidMsg(CQNSystem* pSystem) const { return IsValidMsg(this, pSystem); }

// ---- attribute accessors -----------------------------------------------------------

namespace {
bool IsNoteOrChord(BYTE kind) { return kind == QNMSG_NOTE || kind == QNMSG_CHORD; }
}  // namespace

void CQNMsg::SetNoteHeight(short h) {
    if (!IsNoteOrChord(m_byKind)) return;
    // The sign is the stem side and stays; 0 counts as stem up.
    m_lNoteHeight = m_lNoteHeight > 0 ? h : -static_cast<LONG>(h);
}

short CQNMsg::GetNoteHeight() const {
    return m_byKind == QNMSG_NOTE ? static_cast<short>(m_lNoteHeight & 0xFFFF) : static_cast<short>(-1);
}

short CQNMsg::DocLineSpace() const {
    if (m_pSystem && CQNSystem::IsLive(m_pSystem) && m_pSystem->m_pDoc) return m_pSystem->m_pDoc->m_nLineSpace;
    return 0;
}

void CQNMsg::SetTemporarySymbolGap(short n) {
    if (m_byKind != QNMSG_NOTE) return;
    m_nAcciGap = static_cast<short>(n * (DocLineSpace() >> 2));
    MakeNoteMarkCtrl();
}

short CQNMsg::GetTemporarySymbolGap() const { return m_byKind == QNMSG_NOTE ? m_nAcciGap : static_cast<short>(-1); }

void CQNMsg::SetNoteHeadType(short t) {
    if (m_byKind == QNMSG_NOTE) {
        m_nHeadType = t == 7 ? 26 : t;
    } else if (m_byKind == QNMSG_BEAM || m_byKind == QNMSG_CHORD) {
        ForEachMsg(this, [t](CQNMsg* pChild) { pChild->SetNoteHeadType(t); });
    }
}

short CQNMsg::GetNoteHeadType() const { return m_byKind == QNMSG_NOTE ? m_nHeadType : static_cast<short>(-1); }

void CQNMsg::SetTail(int bOn) {
    if (m_byKind == QNMSG_NOTE || m_byKind == QNMSG_CHORD) {
        if (bOn)
            m_wFlags |= QNFLAG_TAIL;
        else
            m_wFlags &= static_cast<WORD>(~QNFLAG_TAIL);
    }
    if (m_byKind == QNMSG_CHORD || m_byKind == QNMSG_BEAM)
        ForEachMsg(this, [bOn](CQNMsg* pChild) { pChild->SetTail(bOn); });
}

void CQNMsg::SetRestType(short t) {
    if (m_byKind == QNMSG_REST) m_wLengthCode = static_cast<WORD>(t);
}

short CQNMsg::GetRestType() const {
    return m_byKind == QNMSG_REST ? static_cast<short>(m_wLengthCode) : static_cast<short>(-1);
}

void CQNMsg::SetToilThick(short t) {
    if (m_byKind == QNMSG_BEAM) m_nValue = t;
}

short CQNMsg::GetToilThick() const { return m_byKind == QNMSG_BEAM ? m_nValue : static_cast<short>(-1); }

void CQNMsg::GetMemorySize(DWORD& n) {
    n += 144 + 12 * static_cast<DWORD>(GetMsgNum()) + (m_pHead ? m_wHeadLen : 0);
    ForEachMsg(this, [&n](CQNMsg* pChild) { pChild->GetMemorySize(n); });
}

// ---- drawing -------------------------------------------------------------------------

CSize CQNMsg::DrawMsg(CDC*, CRect*, CQNCtrlTool*, CFontDatas*, short, int) { return CSize(0, 0); }

// ---- old file record ----------------------------------------------------------------

short CQNMsg::Save(CFile* pFile) { return m_byObjectType == QNOBJ_MSG ? SaveMsg(pFile) : SaveMask(pFile); }
short CQNMsg::Load(CFile* pFile) { return m_byObjectType == QNOBJ_MSG ? LoadMsg(pFile) : LoadMask(pFile); }
short CQNMsg::SaveMask(CFile*) { return -1; }
short CQNMsg::LoadMask(CFile*) { return -1; }

short CQNMsg::SaveMsg(CFile* pFile) {
    if (!pFile) return 0;
    const short n = CQNObject::Save(pFile);
    BYTE record[kOldMsgRecordSize];
    PutMsgHeader(record, *this, RecordForm::Old);
    pFile->Write(record, sizeof record);
    return static_cast<short>(n + kOldMsgRecordSize);
}

short CQNMsg::LoadMsg(CFile* pFile) {
    if (!pFile) return 0;
    const short n = CQNObject::Load(pFile);
    // The whole record's size is the 16-bit result: a head too long for it is refused.
    if (n <= 0 || n > 0x7FFF - kOldMsgRecordSize) return 0;
    BYTE in[kOldMsgRecordSize];
    // A record cut short sets nothing of the symbol part.
    if (pFile->Read(in, sizeof in) != sizeof in) return 0;
    // A symbol its live map holds keeps the key it is held under: the saved key is the
    // record's, of the map it was written from, and may be another symbol's here (a
    // neighbour's record read into a note would give two symbols one key).
    const DWORD dwHeld = m_dwKey;
    const bool bHeld = dwHeld != 0 && CQNSystem::TakesOldRecordLive(m_pSystem) && m_pSystem->GetMsgFromMap(dwHeld) == this;
    GetMsgHeader(in, *this, RecordForm::Old);
    m_dwKey = bHeld ? dwHeld : GetLE32(in + MsgHeaderLayout::kKey);
    return static_cast<short>(n + kOldMsgRecordSize);
}

short CQNMsg::CopyToBuff(unsigned char* pBuff) {
    if (!pBuff) return 0;
    const short n = CQNObject::CopyToBuff(pBuff);
    if (n <= 0) return 0;
    PutMsgHeader(pBuff + n, *this, RecordForm::OldCopy);
    return static_cast<short>(n + kOldMsgRecordSize);
}
