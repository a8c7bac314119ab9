// What the reader of a system record learns, record by record, about the checks it owes
// the whole score.
//
// A read ends with walks over every symbol: one drops the references (non-owning
// entries) that do not name a childless tie, slur or tuplet, one deletes the symbols no
// owning entry reachable from the system holds, and before each staff's measures are
// finished a walk over their trees drops the references already known to be stray. On
// a sound stream none of them changes anything, and each costs a pass over memory that
// is no longer in the cache. So the records tell as they are read what the walks could
// find: every reference and the key it names, every owning entry, and whether a
// reference was written where the walks would look at it in another way. From these a
// walk is skipped only when it is certain to change nothing; otherwise it runs as
// before, so a damaged stream loads exactly as it always did.
#pragma once

#include <vector>

#include "../platform/wintypes.h"

class CQNMsg;
class CQNObject;
class CQNSystem;

class SystemReadChecks {
public:
    // Starts the checks of a read into this system (until destroyed).
    explicit SystemReadChecks(CQNSystem& system);
    ~SystemReadChecks();
    SystemReadChecks(const SystemReadChecks&) = delete;
    SystemReadChecks& operator=(const SystemReadChecks&) = delete;

    // The checks of the system record being read into pSystem, null when none is.
    static SystemReadChecks* Of(const CQNSystem* pSystem) {
        return s_pActive && pSystem && s_pActive->m_pSystem == pSystem ? s_pActive : nullptr;
    }

    // An owning entry was added to a list of the read (with a symbol the read placed in
    // the map, or made: a staff's name).
    void NoteOwnedEntry() { ++m_nOwnedEntries; }
    // A reference was added to the owner's list naming dwKey; bPending: it waits for a
    // symbol of stream key dwStreamKey that is not read yet.
    void NoteReference(const CQNObject& owner, DWORD dwKey, DWORD dwStreamKey, bool bPending);
    // A symbol was placed in the map: the end of the read links ties, slurs and tuplets
    // and marks the measures of measure repeats, and finds them here.
    void NoteSymbol(const CQNMsg& msg);

    // After a staff's pending links are resolved, before its measures are finished:
    // false when the walk dropping stray references from its measure trees might drop
    // one, and so must run.
    bool StaffWalkCanBeSkipped();
    // At the end of a read that succeeded: true when neither dropping stray references
    // nor deleting unreachable symbols would change anything.
    bool WholeScoreWalksCanBeSkipped();
    // The keys of the ties, slurs, tuplets and measure repeats read, in map order.
    std::vector<DWORD> SymbolKeysForTheEnd();

    // With true every walk runs, whatever the records showed: a test loads both ways
    // and compares.
    static void SetAlwaysWalk(bool bAlways);
    // With true a read of a whole score numbers its symbols afresh, in the order the
    // stream shows them, instead of keeping the keys it was saved with: a test compares
    // two scores whose symbols were numbered apart (an undo puts back copies under other
    // keys).
    static void SetNumberAfresh(bool bAfresh) { s_bNumberAfresh = bAfresh; }
    static bool NumbersAfresh() { return s_bNumberAfresh; }

private:
    struct Reference {
        DWORD dwKey;
        DWORD dwStreamKey;
        bool bPending;
    };
    // The symbol of a slot when the map would answer it, without the map's own repair;
    // bInvalid is set for a slot the map would empty.
    const CQNMsg* Peek(DWORD dwKey, bool& bInvalid) const;
    // Whether a reference naming dwKey would stay: it names a childless tie, slur or
    // tuplet, or (bUnresolvedStays) nothing yet.
    bool Stays(DWORD dwKey, bool bUnresolvedStays) const;

    static thread_local SystemReadChecks* s_pActive;  // the innermost on this thread
    static bool s_bAlwaysWalk;
    static bool s_bNumberAfresh;
    SystemReadChecks* m_pOuter;
    CQNSystem* m_pSystem;
    bool m_bWholeScoreSound = true;  // nothing seen that the end walks must look at
    unsigned m_nUnlinkedAtStart;
    unsigned m_nForgottenAtStart;
    size_t m_nOwnedEntries = 0;
    std::vector<Reference> m_staffReferences;  // since the last staff was finished
    std::vector<Reference> m_references;       // of the staves finished
    std::vector<DWORD> m_endKeys;
};
