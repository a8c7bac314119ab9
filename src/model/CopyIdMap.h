// The process-wide re-linking state of deep copies and stream reads.
//
// Ties, slurs and tuplet brackets link notes by key. When symbols get new keys (a copy
// inside one system, a read into a fresh map) every such link must end up naming the
// new symbols, also when a reference is met before the symbol it names. These objects
// carry that state; they are shared by every document, so copies and reads never
// interleave (all calls come on the host's thread, one at a time).
#pragma once

#include <vector>

#include "../platform/Collections.h"
#include "../platform/wintypes.h"

class CQNMsg;
class CQNObject;
class CQNSystem;
struct tagMSGENTRY;

// Tie, slur or tuplet key before a copy or read -> its new key: the copy-ID map. It is
// written only through AddCopyIdMap, RemoveCopyIdMap and RemoveAllCopyIdMap, which keep
// the index of its new keys that IsNewIdInCopyMap answers from.
// 1 and the new key when the map knows the old key; else 0 and dwNewKey untouched.
int LookupCopyIdMap(DWORD dwOldKey, DWORD& dwNewKey);
// Sets the copy-ID map aside while it lives, an empty one in its place, and puts it
// back as it was when it ends: a backup that copies in the middle of a paste leaves the
// paste's links alone, however many the paste holds by then.
class CopyIdMapAside {
public:
    CopyIdMapAside();
    ~CopyIdMapAside();
    CopyIdMapAside(const CopyIdMapAside&) = delete;
    CopyIdMapAside& operator=(const CopyIdMapAside&) = delete;
};
// Every owned symbol copied since the current staff copy began: old key -> new key.
// A staff copy records every symbol it copies (a hundred thousand in a long staff) but
// asks only for the notes its ties, slurs and tuplets name: the pairs are logged in the
// order they come, which costs no look-up, and RepointCopiedLinks searches them once.
class StaffCopyIds {
public:
    struct Pair {
        DWORD dwOld;
        DWORD dwNew;
        bool bLink;  // the copy is a tie, slur or tuplet
    };
    // Stores old -> new, replacing an earlier value of the same old key.
    void SetAt(DWORD dwOld, DWORD dwNew, bool bLink = false) { m_log.push_back(Pair{dwOld, dwNew, bLink}); }
    void RemoveAll() { m_log.clear(); }
    BOOL IsEmpty() const { return m_log.empty() ? TRUE : FALSE; }
    // The pairs in the order they were stored: the value of an old key is its last one.
    const std::vector<Pair>& Log() const { return m_log; }

private:
    std::vector<Pair> m_log;
};
extern StaffCopyIds mapStaffCopyId;

// A child entry that still waits for the symbol it refers to. The entry is checked to
// be still in its owner's list before it is touched, so an entry that left the tree in
// the meantime (a walk drops entries that do not resolve) is skipped instead of being
// written through a stale pointer.
struct tagPENDINGLINK {
    tagMSGENTRY* pEntry;
    CQNMsg* pOwner;      // the symbol whose child list holds pEntry
    CQNSystem* pSystem;  // the owner's system when it was queued
    DWORD dwOldKey;      // the key to look up in the copy-ID map
};
extern CArray<tagPENDINGLINK, const tagPENDINGLINK&> arrPendingLink;

// 1: a copied symbol keeps the key of its source; 0: it gets a fresh key.
extern int bKeepCopyId;

// Stores old -> new, replacing an earlier value of the same old key.
void AddCopyIdMap(DWORD dwOldKey, DWORD dwNewKey);
// 1 and the new key written into the entry's key when the old key is known; else 0
// and the entry untouched.
int GetIdFromCopyMap(DWORD dwOldKey, tagMSGENTRY* pEntry);
// 1 when some old key maps to this key.
int IsNewIdInCopyMap(DWORD dwKey);
void RemoveCopyIdMap(DWORD dwOldKey);
void RemoveAllCopyIdMap();

// Queues an entry of pOwner's child list that waits for dwOldKey. Only entries of
// symbols are queued: staves and measures hold no references past their own read.
void AddPendingLink(tagMSGENTRY* pEntry, CQNObject* pOwner, DWORD dwOldKey);
// Gives every queued entry whose old key the copy-ID map now knows its new key; the
// entries stay queued until the list is emptied.
void ResolvePendingLinks();
void RemoveAllPendingLinks();
// Takes every queued entry whose old key the copy-ID map does not know out of its
// owner's list, and empties the list: after a copy that gives its symbols keys of their
// own, such an entry names a link of the source that the copy does not end.
void DropUnresolvedPendingLinks();
// Every tie, slur and tuplet among the copies mapStaffCopyId records (registered in
// pSystem) names the copies of the symbols it named, where those were copied too.
void RepointCopiedLinks(CQNSystem* pSystem);
