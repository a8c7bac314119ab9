// The logical score behind the pages: staves, ossia staves and the message map that
// owns every symbol.
#pragma once

#include <atomic>
#include <unordered_map>
#include <vector>

#include "QNObject.h"

class CQNDoc;
class CQNStaff;
class CQNMeas;

// The key table is an array up to this stream key (twice its first size); keys above
// it (a score edited for a long time, or a hostile stream) are kept in a sparse table
// instead, so that a read costs what the stream holds, not the numbers written in it.
constexpr DWORD kMaxStreamKey = 0x0001FFFF;
// Keys of this map are capped the same way when a symbol is placed under a given key.
constexpr DWORD kMaxMapKey = 0x003FFFFF;
// The keys an undo copy leaves for the symbols of the command that takes it.
constexpr DWORD kCopyKeyReserve = 0x00010000;

class CQNSystem : public CQNObject {
public:
    // ---- the system, its staves and its message map (model/QNSystem.cpp) ----------------
    CQNSystem();
    ~CQNSystem() override;

    // The ticks per quarter of another system with its object part; the staves and the
    // map stay, and the system remains its own.
    void Copy(CQNSystem& other);

    CQNStaff* GetStaff(short nIndex) const;
    short GetStaffNum() const { return static_cast<short>(m_arrStaff.GetSize()); }
    CQNMeas* GetMeas(short nStaff, short nMeas) const;
    short GetMeasNum() const;

    // Registers a symbol: keeps its key when the map already holds it there, else
    // appends it under a fresh key. Sets the document's modified flag. 0 (nothing
    // changed) when a fresh key would pass m_dwKeyLimit. Without bMakeHandles the symbol's
    // handles are left as they are (a copy leaves them unmade, see CQNMsg::CreateFrom).
    [[nodiscard]] DWORD AddMsgToMap(CQNMsg* pMsg, bool bMakeHandles = true);
    // Places a symbol under a given key, deleting what was there; 0 (and nothing placed)
    // for a key beyond kMaxMapKey.
    [[nodiscard]] DWORD AddMsgToMap(DWORD dwKey, CQNMsg* pMsg, int bRebuild);
    CQNMsg* GetMsgFromMap(DWORD dwKey);
    // What GetMsgFromMap would answer, without its repair: a slot that names a symbol it
    // would forget answers null and sets bStale.
    const CQNMsg* PeekMsgInMap(DWORD dwKey, bool& bStale) const;
    // How many slots GetMsgFromMap has forgotten in the process (their symbols did not
    // pass its check); a reader compares it around a read.
    static unsigned ForgottenSlotCount() { return s_nForgotten; }
    void RemoveMsgFromMap(DWORD dwKey);
    // Gives back the empty slots at the end of the map, so that the next fresh keys are
    // theirs; not while a read holds slots by number (an unfilled slot is empty).
    void GiveBackEmptyTail();
    // Takes back the keys of symbols that are gone once the map has grown well past what
    // it holds: every empty slot that nothing of the score names (a list entry, a tie's,
    // slur's or tuplet's note, a measure's cross-staff or time-order list, a key in
    // `named`, anything the measures or staves of `held` list) is handed out again by
    // AddMsgToMap before the map grows. Only between commands, with no undo step
    // pending (a step's copies hold keys its restore puts back) and no read under way.
    void ReclaimKeys(const CDWordArray& named, const std::vector<const CQNObject*>& held);
    // Whether ReclaimKeys would look: the keys taken back are running low and the map has
    // grown well past what it held at the last look. (Waiting until they were used up let
    // the copy that used them up run past the map's end, and the symbols the command then
    // added kept that end: the map crept up by about a copy each time.)
    bool ReclaimDue() const {
        return NoReadUnderWay() && m_arrFreeKeys.size() < m_nFreeLow &&
               static_cast<DWORD>(m_arrMsgMap.GetSize()) > m_dwReclaimAt;
    }
    // Keys a fresh symbol may still get: the map's room up to m_dwKeyLimit and the keys
    // taken back (some of which may have been filled since).
    DWORD KeyRoom() const;
    // While an undo copy is made: its symbols take keys only while kCopyKeyReserve keys
    // stay for the command's own symbols, so that a score short of keys refuses the
    // command at its backup, before anything changes. Counts the refusals.
    class CopyScope {
    public:
        explicit CopyScope(CQNSystem* pSystem);
        ~CopyScope();
        CopyScope(const CopyScope&) = delete;
        CopyScope& operator=(const CopyScope&) = delete;

    private:
        CQNSystem* m_pSystem;
    };
    static unsigned KeyRefusalCount() { return s_nKeyRefusals; }
    // While the system itself is being destroyed: its staves, measures and symbols go
    // with it, so their lists are torn down without keeping them consistent for anyone.
    bool IsClosing() const { return m_bClosing; }
    void RemoveMsgAll();

    // Stream key -> key of this map, reserving a slot for an unseen one; 0 only when the
    // map cannot take another slot.
    DWORD GetKey(DWORD dwStreamKey);
    // Empties the key table; its array is bounded by kMaxStreamKey again, and stream
    // keys are no longer kept.
    void ReleaseKey();
    // For the read of a whole score into this empty system (until ReleaseKey): a
    // stream key up to kMaxStreamKey becomes the same key of the map while that slot
    // is free, so that a score read back holds the keys it was saved with and saves to
    // the same bytes. Other stream keys take fresh slots, as ever.
    void KeepStreamKeys() {
        m_bKeepStreamKeys = true;
        m_arrFreeKeys.clear();
    }
    // While a stream of n bytes is read: its keys may fill the key table's array up to
    // the number of entries such a stream can name, so that the keys of a large score
    // are looked up by index, not in the sparse table (never beyond kMaxMapKey).
    void BoundKeyTableByStream(DWORD nBytes);
    // A link key of a read (a tie's, slur's or tuplet's note) as a key of this map: a
    // stream key below the array the key table would have up to kMaxStreamKey takes
    // GetKey; any other only the key already given to it, else 0.
    DWORD LinkKey(LONG lStreamKey);

    void GetMemorySize(DWORD& n);

    // Whether a system is alive (symbols outlive no system they point to). Almost every
    // look-up asks it about the same system, so the last one found answers first.
    static bool IsLive(const CQNSystem* pSystem) {
        return pSystem && (pSystem == s_pLastLive.load(std::memory_order_relaxed) || FindLive(pSystem));
    }

    // ---- clipboard blobs (model/Clipboard.cpp) ---------------------------------------------
    // Reads the "STAF" section of a blob into this empty system and repairs the ties and
    // slurs whose ends did not travel; reads stay within the blob's stated length. 1
    // (the position advanced past the section), or -1.
    short Construct(const BYTE* pBlob, DWORD& dwPos, DWORD dwValue);
    // The same within dwSize bytes: a blob that states more is refused (-1).
    short Construct(const BYTE* pBlob, DWORD dwSize, DWORD& dwPos, DWORD dwValue);

    // ---- spacing (notation/Spacing.cpp) ----------------------------------------------------
    // The width measure nIndex wants, from the staff of the current measure or (bAll)
    // every staff; 0 for nothing to space or a bad index. The natural model leaves the
    // column's slots (x in 1/256) for SetNotePosByStartTime; the proportional one
    // empties them.
    short GetGoodMeasWidthInNatural(int nIndex, int bAll);
    short GetGoodMeasWidthInMath(int nIndex, int bAll);

    // ---- undo (model/Undo.cpp) -------------------------------------------------------------
    // Registers an undo record with the system's document: 1, 0 refused.
    int Backup(short nType, void* pObject);

    // ---- undo backups (model/ObjectBackup.cpp) ---------------------------------------------
    int GetSystemMemSize();
    // Estimates of measure n of each staff, up to the first staff without one.
    int GetSysMeasMemSize(LONG nMeas);

    // ---- multi-measure rests (commands/RestCompression.cpp) ------------------------------
    // 1 when no staff holds a note in measure nMeas (rests and other symbols do not
    // count; the staves stop at the first that lacks the measure), else 0.
    int IsRestMeas(LONG nMeas);

    // ---- staves and measures (model/SystemStructure.cpp) ---------------------------------
    // Builds the staves of a new score: 1, 0 when memory runs out or the signature
    // cannot be timed.
    int Create(short nStaves, LONG nMeasures, unsigned char byClef, short nNumerator, short nDenominator);
    // Measure operations on every staff: n, or the first failure (0 when memory runs
    // out), every staff then as it was.
    [[nodiscard]] short AddMeas(LONG n);
    [[nodiscard]] short InsertMeas(LONG nIndex, LONG n);
    short RemoveMeas(LONG nIndex, LONG n);
    // Staff types: 1001 a brace pair, 1002 an ordinary staff, 1003 a single-line
    // staff, 1004 and 1005 the two percussion staves; others a copy of the template.
    // The new staff count, -1 on failure.
    short AddStaff(short nCount, short nType);
    short InsertStaff(short nIndex, short nCount, short nType, int, int);
    // RemoveStaff deletes staves that no line of the document shows (a line that shows
    // one refuses the removal: -1, nothing deleted); a pending undo step of single
    // objects goes first, and references to the symbols gone are dropped.
    short RemoveStaff(short nIndex, short nCount);
    // Appends the other score's measures and takes over its symbols; pFontPairs holds
    // nPairs {old, new} font numbers. 1 done, 0 refused (the merged map would be too
    // large, or a staff could not be added to match the other score's; this score's
    // symbols and measures are then untouched); after 1 the other system is left
    // without symbols, measures or ossia staves.
    int Import(CQNSystem* pOther, const BYTE* pFontPairs, unsigned char nPairs);

    // The old file record, kept for the host. Load gives the symbols keys of this map
    // in the order they come (a saved map without gaps keeps its keys), so that the map
    // grows with the symbols a record holds, not with the numbers written in it; the
    // keys of the record's child lists and links follow.
    short Save(CFile* pFile);
    short Load(CFile* pFile);
    short CopyToBuff(unsigned char* pBuff);
    // While Load reads an old record, the object's child keys (as saved) become keys of
    // this map; a key no symbol of the record had names nothing (0). Else nothing.
    void TakeSavedKeys(CQNObject& object);
    // Whether Load is reading the system's old record: only then do the old records of
    // its objects name symbols by saved key, which TakeSavedKeys turns into this map's.
    bool ReadsOldRecord() const { return m_bOldRecordRead; }
    // Whether an old record read into an object of this system is read into a live score:
    // the system is alive and no old system record is being read into it. Such a record
    // names symbols by the keys of the map it was written from and carries none of them,
    // so an owning entry of it would make a second owner of a symbol the score holds (or
    // claim whatever symbol takes that key later): it is refused.
    static bool TakesOldRecordLive(const CQNSystem* pSystem) { return IsLive(pSystem) && !pSystem->m_bOldRecordRead; }

    // ---- score stream record (model/SystemRecord.cpp) ------------------------------------
    // Appends the system record: object record, {staff count, ossia count, TimeBase},
    // the staff records, the ossia staff records. 1, or 0.
    [[nodiscard]] int Write(BYTE*& pBuffer, DWORD* pUsed, DWORD* pCapacity);
    // The same bytes straight to the file; their number is added to dwTotal. 1, or 0.
    [[nodiscard]] int Write(CFile* pFile, DWORD& dwTotal);
    // Reads a system record into this empty system; every symbol gets a key of this map
    // and the links between symbols follow. 1, or 0 for a damaged record (what was
    // built stays for the caller to discard).
    [[nodiscard]] int Read(const BYTE* pBuffer, DWORD* pPos, DWORD* pEnd, LONG lUnused);
    // Visits the map and changes nothing.
    void TestTieSlur();
    // Drops from every beam and chord of every staff and ossia staff the children they may
    // not hold (commands/ViewAttributes.cpp).
    void TestSystemStruct();
    // A new ossia staff (commands/Ossia.cpp) holding copies of measures first..last
    // (0-based) of staff nStaff, with the view byte given; null when the range is not there
    // or memory runs out.
    CQNStaff* InsertOssia(int nStaff, int nFirst, int nLast, unsigned char byViewAttr, unsigned long);

private:
    // model/SystemStructure.cpp: n measures appended (nIndex < 0) or inserted at nIndex
    // on every staff, or on none.
    short MeasToEveryStaff(LONG nIndex, LONG n);
    // model/QNSystem.cpp
    static bool FindLive(const CQNSystem* pSystem);
    // A live system or null; threads drawing at once may each set it (a plain load and
    // store on the machine, never torn).
    static std::atomic<const CQNSystem*> s_pLastLive;
    static unsigned s_nForgotten;
    // Puts back slot 0 (always empty) when the map has no slots at all.
    void KeepSlotZero();
    // Records the slot a symbol is placed in, emptying the one it held before.
    void NoteSlot(CQNMsg* pMsg, DWORD dwKey);
    // Whether the symbol of a slot is one of this map there (see GetMsgFromMap).
    bool HoldsInSlot(const CQNMsg* pMsg, LONG key) const;
    // The highest stream key the key table's array takes.
    DWORD m_dwKeyBound = kMaxStreamKey;
    // The highest index the array would have if it took stream keys up to kMaxStreamKey
    // only (-1 before the first GetKey): link keys are translated by it (LinkKey).
    LONG m_lNearTop = -1;
    // Set by KeepStreamKeys; the slots handed out fresh meanwhile, which a stream key
    // of the same number must not take: a bit for each slot up to kMaxStreamKey (no
    // stream key above it keeps its number), set as a read hands one out.
    bool m_bKeepStreamKeys = false;
    std::vector<bool> m_bFreshKeys;
    void NoteFreshKey(DWORD dwKey);
    bool m_bClosing = false;
    bool m_bOldRecordRead = false;
    // Keys taken back by ReclaimKeys, highest first (the lowest is handed out next); an
    // entry filled since, or past a tail given back, is passed over.
    std::vector<DWORD> m_arrFreeKeys;
    // The slot count past which the next ReclaimKeys looks for keys to take back, and the
    // number of keys taken back below which it looks (half the symbols of the last look,
    // so that a look comes before a staff's copy has used them up).
    DWORD m_dwReclaimAt = 0;
    size_t m_nFreeLow = 1;
    int m_nCopyDepth = 0;
    static unsigned s_nKeyRefusals;
    // Whether no read holds slots by number: only then are empty slots handed out again.
    bool NoReadUnderWay() const { return m_arrKeyTable.GetSize() == 0 && m_mapFarKeys.empty() && !m_bKeepStreamKeys; }
    // A key taken back and still empty, or 0.
    DWORD TakeFreeKey();
    // A symbol from outside its document's arena was placed in the map (see BlockArena.h).
    bool m_bHeldOutsideArena = false;

public:

    CTypedPtrArray<CPtrArray, CQNStaff*> m_arrStaff;
    CTypedPtrArray<CPtrArray, CQNStaff*> m_arrOssiaStaff;
    CTypedPtrArray<CPtrArray, CQNMsg*> m_arrMsgMap;
    CDWordArray m_arrKeyTable;
    // The highest key AddMsgToMap hands a symbol (kMaxMapKey; lower for a host, or a
    // test, that wants the map's end nearer).
    DWORD m_dwKeyLimit = kMaxMapKey;
    // Keys read that the key table does not hold: stream keys beyond its bound, and
    // every saved key while an old record loads.
    std::unordered_map<DWORD, DWORD> m_mapFarKeys;
    CQNDoc* m_pDoc;
    LONG TimeBase;
};

// Every symbol the system's map answers, in key order. The map holds the pending undo
// step's copies too, which dropping that step frees: a walk that drops the step drops
// it before it starts (FindMapped tells whether there is anything to change).
template <class F>
void ForEachMapped(CQNSystem* pSystem, F visit) {
    if (!pSystem) return;
    for (int k = 1; k < pSystem->m_arrMsgMap.GetSize(); ++k)
        if (CQNMsg* p = pSystem->GetMsgFromMap(static_cast<DWORD>(k))) visit(*p);
}

// The first symbol, in key order, that the map answers and the test holds for; null
// when none does.
template <class F>
CQNMsg* FindMapped(CQNSystem* pSystem, F test) {
    if (!pSystem) return nullptr;
    for (int k = 1; k < pSystem->m_arrMsgMap.GetSize(); ++k)
        if (CQNMsg* p = pSystem->GetMsgFromMap(static_cast<DWORD>(k)); p && test(*p)) return p;
    return nullptr;
}

// Sets a note's tie and slur start and end bits from the ties and slurs it lists, by the
// keys of their notes; other symbols are left alone. A note may end a slur and a tie at
// once, and a measure backup reads the bits to see what links its measure to others.
void SetLinkBitsFromCurves(CQNSystem& system, CQNMsg& note);
