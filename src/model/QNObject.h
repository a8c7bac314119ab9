// The common base of the nodes of a score: symbol, measure, staff and system.
//
// Children are never held by pointer: an object lists them as entries {key, owned}
// into its system's message map, and every look-up goes through the map, so a symbol
// can be found, checked and deleted in one place.
#pragma once

#include <cstddef>
#include <new>

#include "../platform/Collections.h"
#include "../platform/Geometry.h"
#include "../platform/wintypes.h"
#include "MsgEntryArray.h"
#include "QNCtrlPoint.h"

class CFile;
class CQNMsg;
class CQNPage;
class CQNSystem;

// Object types (m_byObjectType, m_byParentType).
enum QNObjectType : BYTE {
    QNOBJ_MSG = 1,
    QNOBJ_MEAS = 2,
    QNOBJ_STAFF = 3,
    QNOBJ_OSSIA = 4,
    QNOBJ_SYSTEM = 5,
    QNOBJ_PAGE = 7,  // only as the parent type of a page-level symbol
};

// One child reference; also its 8-byte form in the score stream.
struct tagMSGENTRY {
    DWORD dwKey = 0;
    BYTE byOwned = 0;
    BYTE byReserved[3] = {0, 0, 0};

    // Entries come from a pool of 8-byte blocks (see BlockPool.h).
    static void* operator new(size_t n);
    static void* operator new(size_t n, const std::nothrow_t&) noexcept;
    static void operator delete(void* p) noexcept;
    static void operator delete(void* p, const std::nothrow_t&) noexcept;
};
using MSGENTRY = tagMSGENTRY;

// A child list is written with a one-byte count, so an object holds at most this many.
constexpr int kMaxMsgEntries = 255;

// Walks over children nest a few levels in a score (beam, chord, note, mark); a cycle
// of entries in damaged data must not exhaust the stack. A walker holds one of these
// while it visits children and goes no deeper once TooDeep() says so.
constexpr int kMaxChildDepth = 32;
class ChildWalkDepth {
public:
    ChildWalkDepth() { ++Level(); }
    ~ChildWalkDepth() { --Level(); }
    ChildWalkDepth(const ChildWalkDepth&) = delete;
    ChildWalkDepth& operator=(const ChildWalkDepth&) = delete;
    static bool TooDeep() { return Level() > kMaxChildDepth; }

private:
    static int& Level();
};

// Held while a page is drawn, on the thread that draws it: lookups of children and keys
// only read. A child entry or map slot that no longer resolves is passed over instead of
// being removed and freed, since the pages drawn at once on other threads walk the same
// lists (the measure numbers of a later page read the measures of earlier ones).
class ReadOnlyLookups {
public:
    ReadOnlyLookups() { ++Level(); }
    ~ReadOnlyLookups() { --Level(); }
    ReadOnlyLookups(const ReadOnlyLookups&) = delete;
    ReadOnlyLookups& operator=(const ReadOnlyLookups&) = delete;
    static bool Active() { return Level() > 0; }

private:
    static int& Level();
};

// The system whose message map the child-list comparisons resolve keys in; set right
// before each sort.
extern CQNSystem* g_pCurSystem;

// Order of two child entries: smaller x first; at equal x the larger y first; an entry
// that does not resolve compares equal to anything.
int CompareMsgEntry(const tagMSGENTRY* a, const tagMSGENTRY* b);

// The document's hit point in page coordinates, set right before a hit-test walk; ties
// and slurs test their handles against it.
extern POINT g_ptTieSlurHit;

class CQNObject {
public:
    // ---- the object and its children (model/QNObject.cpp) --------------------------------
    CQNObject();
    virtual ~CQNObject();
    CQNObject(const CQNObject&) = delete;

    virtual void Initialize(CQNSystem* pSystem, short nType);
    // Adds a child and re-sorts the list: 1 done, -1 without system, 0 when memory runs
    // out or the list is full.
    [[nodiscard]] virtual short AddMsg(CQNMsg* pMsg, unsigned char byOwned, int bParent);

    // Adds a child at a list position without sorting: the index, -1 on failure.
    [[nodiscard]] short InsertMsg(short nIndex, CQNMsg* pMsg, unsigned char byOwned, int bParent);
    // Appends a non-owning entry for the symbol's current key: the new count, 0 on failure.
    [[nodiscard]] short TemporaryMsg(CQNMsg* pMsg);
    void RemoveMsgAt(short nIndex);
    // Moves the entry at an index of another object's list into this list as an owning
    // one, its symbol's parent becoming this object, and re-sorts. Nothing is allocated,
    // so it cannot fail; the entry limit is not checked (the caller gives back what this
    // list held before).
    void TakeMsgEntry(CQNObject& from, short nIndex);
    void RemoveAllMsg();
    // The child at an index; a stale entry is dropped from the list and null returned
    // (kept, while lookups only read).
    CQNMsg* GetMsg(short nIndex);
    // The first child at an index or after it that resolves, the index moved to it; null,
    // the index at the list's end, when none does. Stale entries met on the way leave the
    // list, or are stepped over while lookups only read: a walk by it always moves on.
    CQNMsg* GetMsgFrom(short& nIndex);
    short GetMsgNum() const { return static_cast<short>(m_arrMsgEntry.GetSize()); }

    // Replaces the head block by a copy of n bytes (zeros without a source): n, or 0
    // when memory runs out, the old block then kept; n <= 0 empties it and returns n.
    [[nodiscard]] short SetHead(short nLen, const BYTE* pHead);
    // Empties the head block.
    void ClearHead();
    short GetHead(BYTE*& pHead) const;

    CQNObject& operator=(const CQNObject& other);
    // Type, values, head block, system, handle state, parent, page and parent type,
    // with copies of the other object's handles appended; no key, no children.
    void Copy(CQNObject& other);

    // The old object record, kept for the host. Load into an object of a live score
    // refuses a record with owning entries (0, nothing changed): see
    // CQNSystem::TakesOldRecordLive.
    short Save(CFile* pFile);
    short Load(CFile* pFile);
    short CopyToBuff(unsigned char* pBuff);
    // Bytes CopyToBuff writes.
    int GetOldRecordSize() const;

    // The handles as a list (owned).
    void DeleteAllCtrlPoints();

    // ---- score stream record (model/StreamRecords.cpp) -------------------------------------
    // A write buffer comes as its pointer (by reference), the bytes used and its capacity.
    // Appends the object record and the message records of the owned children: 1, or 0
    // when memory runs out, the list holds more than 255 children or nests too deep.
    // Owned entries whose symbol is gone are dropped from the list first.
    [[nodiscard]] int Write(BYTE*& pBuffer, DWORD* pUsed, DWORD* pCapacity);
    // Reads an object record at *pPos (advanced) before *pEnd into this object, whose
    // system and type the caller has set; owned children are rebuilt in the system's
    // map. 1, or 0 for a record that is damaged or runs past the end.
    [[nodiscard]] int Read(const BYTE* pBuffer, DWORD* pPos, DWORD* pEnd);
    void SetObjectType(short nType) { m_byObjectType = static_cast<BYTE>(nType & 0xFF); }

    // ---- deep copies (model/DeepCopy.cpp) -------------------------------------------------
    // Makes this fresh object (system, type, parent already set by the caller) a deep
    // copy of the source's object part: head block, values, child entries with copies of
    // the owned children, handles. 1, or 0 when memory runs out.
    [[nodiscard]] int CreateFrom(CQNObject* pSource);

    // ---- staff size percent and hit tests (model/CtrlPointHits.cpp) -----------------------
    // y scaled by the size percent of the staff the object sits on, and back; y
    // unchanged for an object without such a staff.
    short ConvertYbyZoom(short y);
    short InvertYbyZoom(short y);
    // Handle i's rectangle as the staff's size percent shows it.
    void ConvertRectByZoom(CRect rcIn, CRect& rcOut, short nIndex);
    // 1 when pt (relative to the symbol's origin) hits a handle, or pt2 (in the frame of
    // the symbol's drawn geometry) hits a drawn line or shape; the handle is recorded.
    int GetCtrlPoint(tagPOINT pt, tagPOINT pt2, int bRhythmicOnly);
    // The symbol or sub-symbol under the point, or null.
    CQNMsg* GetCtrlPointedMsg(tagPOINT pt, int bRhythmicOnly, tagPOINT pt2);
    // The beam, or the member of a beam or chord, under the point, or null.
    CQNMsg* GetCtrlPointedChordBeamMsg(tagPOINT pt, int bRhythmicOnly);
    // The first note or rest, depth first, whose position lies in the rectangle.
    CQNMsg* GetPointedNoteMsg(tagRECT rect);

    BYTE m_byObjectType;
    BYTE m_byParentType;
    BYTE m_byCurCtrlPoint;
    BYTE m_byCtrlPointNum;
    // Fields are ordered so that none leaves a gap (a score holds its symbols by the
    // hundred thousand).
    DWORD m_dwKey;
    CQNObject* m_pParent;
    CQNSystem* m_pSystem;
    CQNPage* m_pPage;
    LONG m_lValue;
    short m_nValue;
    WORD m_wHeadLen;
    BYTE* m_pHead;  // made and freed by SetHead (short heads come from a pool)
    CMsgEntryArray m_arrMsgEntry;
    CCtrlPointArray m_arrCtrlPoint;  // a loaded note's or rest's handles are made on demand

protected:
    // model/QNObject.cpp
    // Sets a symbol's parent as AddMsg and InsertMsg do.
    void AdoptMsg(CQNMsg* pMsg, int bParent);
    // Whether this system's map holds the symbol under the key it carries.
    bool HeldByMap(const CQNMsg* pMsg) const;
    // Sorts the child list by CompareMsgEntry (stable, so equal entries keep their order).
    void SortMsgEntries();
};

// What a visitor of ForEachMsgAt tells the walk after it has seen a child.
enum class MsgWalk {
    Next,     // go on with the next entry
    Removed,  // the visitor took this entry out of the list; the next one moved into its place
    Stop,     // end the walk here
};

// Visits every child of an object that resolves, in list order, with its list index.
// A child that no longer resolves is dropped from the list by GetMsgFrom (or stepped
// over while lookups only read), as a visitor that answers Removed leaves the walk at
// its index. Nested walks
// go no deeper than kMaxChildDepth. The index at which the visitor answered Stop, or
// -1 when the walk ran to the end (or went too deep).
template <class F>
short ForEachMsgAt(CQNObject* pOwner, F visit) {
    const ChildWalkDepth depth;
    if (ChildWalkDepth::TooDeep()) return -1;
    for (short i = 0;;) {
        CQNMsg* pChild = pOwner->GetMsgFrom(i);
        if (!pChild) break;
        switch (visit(pChild, i)) {
            case MsgWalk::Next: ++i; break;
            case MsgWalk::Removed: break;
            case MsgWalk::Stop: return i;
        }
    }
    return -1;
}

// Visits every child of an object that resolves, in list order (see ForEachMsgAt).
template <class F>
void ForEachMsg(CQNObject* pOwner, F visit) {
    ForEachMsgAt(pOwner, [&visit](CQNMsg* pChild, short) {
        visit(pChild);
        return MsgWalk::Next;
    });
}

// The first child, in list order, for which the test holds; null when none does.
template <class F>
CQNMsg* FindMsg(CQNObject* pOwner, F test) {
    CQNMsg* pFound = nullptr;
    ForEachMsgAt(pOwner, [&](CQNMsg* pChild, short) {
        if (!test(pChild)) return MsgWalk::Next;
        pFound = pChild;
        return MsgWalk::Stop;
    });
    return pFound;
}
